// Texts from outside as CSV fields and as HTML text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/csv_report.h"
#include "reports/html_report.h"

namespace {

struct TextCase {
  std::string text;
  std::string csv;
  std::string html;
};

TEST(ExportText, FieldsAreQuotedEscapedAndDecoded) {
  const std::vector<TextCase> cases = {
      {"Main Board", "\"Main Board\"", "Main Board"},
      {"say \"hi\", ok", "\"say \"\"hi\"\", ok\"", "say &quot;hi&quot;, ok"},
      {"=1+2", "\"'=1+2\"", "=1+2"},
      {"+1", "\"'+1\"", "+1"},
      {"-> Relay", "\"'-> Relay\"", "-&gt; Relay"},
      {"@SUM(A1)", "\"'@SUM(A1)\"", "@SUM(A1)"},
      {"a=b", "\"a=b\"", "a=b"},
      {"<script>alert(1)</script>", "\"<script>alert(1)</script>\"", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"<img src=x onerror='x'>&", "\"<img src=x onerror='x'>&\"", "&lt;img src=x onerror=&#39;x&#39;&gt;&amp;"},
      {"Caf\x82", "\"Café\"", "Café"},
      {"Caf\xC3\xA9", "\"Café\"", "Café"},
      {"esc\x1B[2J", "\"esc←[2J\"", "esc←[2J"},
      {"", "\"\"", ""},
      // Cut by a capacity inside its last character: UTF-8 all the same.
      {"Caf\xC3\xA9 na\xC3", "\"Café na\"", "Café na"},
      // A right-to-left override: dropped from the CSV, isolated in the page.
      {"Evil\xE2\x80\xAE 12", "\"Evil 12\"", "<bdi>Evil\xE2\x80\xAE 12</bdi>"},
      {"\xE2\x81\xA7=1+2 \xC3\xA9", "\"'=1+2 é\"", "<bdi>\xE2\x81\xA7=1+2 é</bdi>"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(csvTextField(c.text), c.csv) << c.text;
    EXPECT_EQ(htmlText(c.text), c.html) << c.text;
  }
  // Where no element may stand (the title), the controls are dropped.
  EXPECT_EQ(htmlPlainText("Evil\xE2\x80\xAE <12>", BidiControls::Dropped), "Evil &lt;12&gt;");
}

}  // namespace
