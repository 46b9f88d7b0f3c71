/*
 * Turns one run into a single HTML page, written to the output file from top to bottom with no
 * step going back over what is already out. Each section writer closes the elements it opens,
 * while the head is opened by one constant and closed by another, so the calls must keep their
 * order. Names and other texts from outside pass through htmlText, or through htmlPlainText where
 * no element may stand. The usage table and the charts read the report's figures, with any history
 * merged in, while the quiplet section reads the totals of this run alone.
 */
#include "reports/html_report.h"

#include <array>
#include <cstdint>
#include <optional>

#include "model/counter_names.h"
#include "model/date_texts.h"
#include "model/program_title.h"
#include "platform/text_format.h"
#include "reports/bar_charts.h"
#include "reports/count_format.h"
#include "reports/packet_text.h"
#include "reports/packets_report.h"
#include "reports/quiplet_summary.h"
#include "reports/report_layout.h"

namespace {

// The policy forbids every script, frame, font, image and connection: only
// the styles inside the page apply, whatever a text might have become.
constexpr std::string_view kPageStart =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">\n";

// The ids and class names have to match those the writers below put into the page; a name changed
// on one side only loses its styling without any error. Two rules also supply text the body does
// not hold: one sets the multiplication sign before a quiplet's count, the other shows "(blank)"
// for a quiplet whose text is empty. The string ends by closing the head, so whatever belongs in
// the head has to be written before it.
constexpr std::string_view kStyle =
    "<style>\n"
    "body{margin:0;font:16px/1.45 system-ui,-apple-system,\"Segoe UI\",Roboto,sans-serif;"
    "background:#eef0f6;color:#1b1f2a}\n"
    "main{max-width:60rem;margin:0 auto;padding:.75rem}\n"
    "header{background:#0000a8;color:#fff;padding:1rem 1.25rem;border-radius:.5rem}\n"
    "h1{margin:0;font-size:1.6rem;overflow-wrap:anywhere}\n"
    "header p{margin:.3rem 0 0}\n"
    "section{background:#fff;margin:.75rem 0;padding:1rem 1.25rem;border-radius:.5rem;"
    "box-shadow:0 1px 3px rgba(0,0,0,.15)}\n"
    "h2{margin:0 0 .5rem;font-size:1.25rem}\n"
    "h3{margin:.9rem 0 .3rem;font-size:1rem;overflow-wrap:anywhere}\n"
    ".scroll{overflow-x:auto}\n"
    "table{border-collapse:collapse;width:100%;font-variant-numeric:tabular-nums}\n"
    "th,td{padding:.3rem .5rem;border-bottom:1px solid #d8dbe6;text-align:right;white-space:nowrap}\n"
    "thead th{border-bottom:2px solid #0000a8}\n"
    "#usage thead th:nth-child(2){text-align:left}\n"
    "tbody th{text-align:left;font-weight:normal;white-space:normal;min-width:8rem}\n"
    "tfoot th,tfoot td{border-top:2px solid #0000a8;font-weight:bold}\n"
    ".programs{width:auto;min-width:60%}\n"
    ".programs thead th:first-child{text-align:left}\n"
    ".bar{display:grid;grid-template-columns:6rem 1fr 5rem;gap:.5rem;align-items:center;margin:.2rem 0}\n"
    ".track{background:#e4e7f0;height:1rem;border-radius:.2rem;overflow:hidden}\n"
    ".fill{display:block;height:100%}\n"
    ".n{text-align:right;font-variant-numeric:tabular-nums}\n"
    ".analyzed{margin:.75rem 0 0;font-weight:bold}\n"
    ".summary{display:grid;grid-template-columns:auto auto;justify-content:start;gap:.1rem 1.5rem;margin:0 0 1rem}\n"
    ".summary dt,.summary dd{margin:0}\n"
    ".summary dd{text-align:right;font-variant-numeric:tabular-nums}\n"
    ".quiplets{list-style:none;margin:0;padding:0;columns:2 22rem;column-gap:2rem}\n"
    ".quiplets li{white-space:pre-wrap;overflow-wrap:anywhere;padding:.2rem 0;border-bottom:1px solid #eceef4;"
    "break-inside:avoid;display:flex;gap:1rem;justify-content:space-between}\n"
    ".quiplets .text:empty::before{content:\"(blank)\";font-style:italic;color:#778}\n"
    ".times{color:#556;font-variant-numeric:tabular-nums;white-space:nowrap}\n"
    ".times::before{content:\"× \"}\n"
    "footer{color:#556;font-size:.85rem;text-align:center;margin:1rem 0}\n"
    "@media (max-width:40rem){main{padding:.4rem}section,header{padding:.75rem}"
    "th,td{padding:.25rem .3rem;font-size:.9rem}.bar{grid-template-columns:5.5rem 1fr 3.5rem;gap:.35rem}}\n"
    "</style>\n"
    "</head>\n";

// The CSS colour of each reader's bars (the colours of the ANSI report), in
// the order of kChartedReaders, in which the charts draw them.
constexpr std::array<std::string_view, kChartedReaders.size()> kReaderColours{"#00a0a8", "#00a000", "#b08800",
                                                                              "#a000a8", "#c80000"};

// The longest bar of the text charts, in characters: a width of 100%.
constexpr int kLongestBar = 52;

// The result is a string of its own, so callers can join it to other text after the local buffer
// handed to formatCount is gone.
std::string countText(std::int32_t count) {
  CountText text;
  return formatCount(count, text);
}

// "[12] Name", as the charts label a conference.
std::string conferenceLabel(TableForm form, const ConferenceRecord& row) {
  // The name is escaped while the label is built, so the result is finished HTML: escaping it
  // again would show the references as text.
  std::string label = "[";
  label += std::to_string(shownNumber(form, row.number.view()));
  label += "] ";
  label += htmlText(row.name.view());
  return label;
}

// The rest of the head: the generator, the title and the styles.
void writeHeadEnd(const ReportHeading& heading, TextOutputFile& page) {
  // A title holds text only: no element can isolate a direction there.
  std::string name = htmlPlainText(heading.bbsName, BidiControls::Dropped);
  page.write(std::string("<meta name=\"generator\" content=\"quiplets ") + programVersion + "\">\n");
  page.write("<title>");
  // The test is made on the converted name, so a name that comes out empty once its bidirectional
  // controls are dropped also gets the plain title, not one that ends in a colon.
  page.write(name.empty() ? std::string("Quiplets report") : "Quiplets report: " + name);
  page.write("</title>\n");
  page.write(kStyle);
}

// The page's header: the BBS name and the period.
void writeHeader(const ReportHeading& heading, TextOutputFile& page) {
  // A heading may hold elements, unlike the title, so the direction controls of the name are kept
  // here and isolated by htmlText.
  std::string name = htmlText(heading.bbsName);
  page.write("<header>\n<h1>");
  page.write(name.empty() ? std::string("Quiplets report") : name);
  page.write("</h1>\n");
  // The machine-readable attribute is written only when isoDateOf can read the text as a date.
  // Otherwise the element has no attribute and the reader still sees the text as it came, escaped
  // in both cases.
  auto date = [&page](std::string_view text) {
    std::optional<std::string> iso = isoDateOf(text);
    page.write(iso ? "<time datetime=\"" + *iso + "\">" : std::string("<time>"));
    page.write(htmlText(text));
    page.write("</time>");
  };
  // Either date may be missing. With both, the line reads "start to end"; with one, that date
  // stands alone without the "to"; with neither, no paragraph is written, which avoids an empty
  // one in the header.
  if (!heading.startDateText.empty() || !heading.endDateText.empty()) {
    page.write("<p class=\"period\">");
    if (!heading.startDateText.empty()) date(heading.startDateText);
    if (!heading.startDateText.empty() && !heading.endDateText.empty()) page.write(" to ");
    if (!heading.endDateText.empty()) date(heading.endDateText);
    page.write("</p>\n");
  }
  page.write("</header>\n");
}

// Writes the count cells of one row, where `cell` is the element name used for both the opening
// and the closing tag. `wide` has to be the value the column headings were written with, or the
// counts would stand under the wrong headings. The temporary strings made from `cell` last until
// the whole write statement ends, so their pointers stay valid while the text is formatted.
void writeCountCells(TextOutputFile& page, const Counts& counts, bool wide, std::string_view cell) {
  for (Counter counter : kCountColumns) {
    if (counter == Counter::RelayMail && !wide) continue;
    page.write(formatText("<%s>%s</%s>", std::string(cell).c_str(), countText(counts[counter]).c_str(),
                          std::string(cell).c_str()));
  }
}

// The usage table: the columns of the text table (Relay only when the
// RelayMail total is above 0), one row per conference shown, the totals.
void writeUsageTable(const ReportContext& context, TextOutputFile& page) {
  // Decided once from the totals and then used for the headings, the conference rows and the total
  // row, so that they all have the same number of cells. Testing each row's own count instead
  // would drop the Relay cell from some rows and shift their later columns to the left.
  const bool wide = context.totals[Counter::RelayMail] > 0;
  page.write("<section id=\"usage\">\n<h2>Mail programs by conference</h2>\n<div class=\"scroll\">\n<table>\n");
  page.write("<thead><tr><th scope=\"col\">No.</th><th scope=\"col\">Conference</th>");
  for (Counter counter : kCountColumns) {
    if (counter == Counter::RelayMail && !wide) continue;
    page.write("<th scope=\"col\">" + std::string(namesOf(counter).heading) + "</th>");
  }
  page.write("</tr></thead>\n<tbody>\n");
  forEachRowWithMessages(context.table, [&](const ConferenceRecord& row) {
    page.write("<tr><td>" + std::to_string(shownNumber(context.table, row)) + "</td><th scope=\"row\">" +
               htmlText(row.name.view()) + "</th>");
    writeCountCells(page, row.counts, wide, "td");
    page.write("</tr>\n");
  });
  // The label spans two columns because the conference rows begin with a number cell and a name
  // cell; the totals then line up under their counters.
  page.write("</tbody>\n<tfoot><tr><th scope=\"row\" colspan=\"2\">Total</th>");
  writeCountCells(page, context.totals, wide, "td");
  page.write("</tr></tfoot>\n</table>\n</div>\n</section>\n");
}

// One bar per reader with a count above 0, as long as the text chart's.
void writeBars(TextOutputFile& page, const Counts& counts, std::int32_t scale) {
  // The loop runs by index because the same position picks both the reader and its colour.
  for (std::size_t i = 0; i < kChartedReaders.size(); ++i) {
    Counter reader = kChartedReaders[i];
    std::int32_t count = counts[reader];
    if (count <= 0) continue;
    // Turns the text chart's length in characters into a percentage of the track. A length of 13
    // gives 100.0 * 13 / 52 = 25.00%, and the full 52 gives 100.00%. The bars therefore keep the
    // rounding of the text chart, while the exact count stands beside each one.
    double width = 100.0 * barLength(count, scale) / kLongestBar;
    page.write(
        formatText("<div class=\"bar\"><span>%s</span><span class=\"track\"><span class=\"fill\" "
                   "style=\"width:%.2f%%;background:%s\"></span></span><span class=\"n\">%s</span></div>\n",
                   std::string(namesOf(reader).readerName).c_str(), width, std::string(kReaderColours[i]).c_str(),
                   countText(count).c_str()));
  }
}

// The conference charts share one scale, taken from the whole table before the first is drawn, so
// their bars can be compared with each other. The totals get a scale of their own, so a bar there
// is not comparable in length with one above it. A conference whose charted readers all count 0
// still gets its heading, with no bars under it.
void writeBarCharts(const ReportContext& context, TextOutputFile& page) {
  page.write("<section id=\"charts\">\n<h2>Bar charts</h2>\n");
  const std::int32_t scale = readerScale(context.charts.scale, context.table);
  forEachRowWithMessages(context.table, [&](const ConferenceRecord& row) {
    page.write("<div class=\"chart\">\n<h3>" + conferenceLabel(context.table.form(), row) + "</h3>\n");
    writeBars(page, row.counts, scale);
    page.write("</div>\n");
  });
  page.write("<div class=\"chart\" id=\"totals\">\n<h3>Totals</h3>\n");
  writeBars(page, context.totals, totalsScale(context.totals));
  page.write("<p class=\"analyzed\">" + countText(messagesAnalyzed(context.totals)) + " Messages Analyzed</p>\n");
  page.write("</div>\n</section>\n");
}

// The summary uses this run's totals, not the report's, because they are set against the number of
// distinct quiplets in the run's store. Merged history counts would add messages whose quiplets
// are not in the list, and the duplicate figure would no longer fit it.
void writeQuiplets(const RunRecord& run, TextOutputFile& page) {
  const GrandTotals& totals = run.thisRun.totals;
  auto distinct = static_cast<std::int32_t>(run.quiplets.size());
  page.write("<section id=\"quiplets\">\n<h2>Quiplets</h2>\n<dl class=\"summary\">\n");
  auto line = [&page](std::string_view label, std::int32_t value) {
    page.write("<dt>" + std::string(label) + "</dt><dd>" + countText(value) + "</dd>\n");
  };
  for (Counter counter : kQuipletCounters) line(namesOf(counter).quipletLabel, totals[counter]);
  line("Duplicate or blank Quiplets", duplicateCount(totals, distinct));
  line("Distinct Quiplets", distinct);
  page.write("</dl>\n<ul class=\"quiplets\">\n");
  // An empty quiplet must leave its text span with nothing inside, not even a space, since the
  // style rule that shows "(blank)" matches only an empty element. The multiplication sign before
  // the count also comes from the styles.
  run.quiplets.forEachInOrder([&page](std::string_view text, std::uint32_t occurrences) {
    page.write("<li><span class=\"text\">" + htmlText(text) + "</span><span class=\"times\">" +
               std::to_string(occurrences) + "</span></li>\n");
  });
  page.write("</ul>\n</section>\n");
}

// One table of the census: each program (a text from outside) and its messages.
void writeProgramTable(TextOutputFile& page, std::string_view heading, const ProgramCounts& counts,
                       std::int64_t counted = -1) {
  // The heading is written as it stands, so a caller with a name from outside has to escape it
  // first, as writePrograms does for conferences. A negative `counted`, the default, leaves out
  // the footer; 0 is a real count and still gets one.
  page.write("<h3>" + std::string(heading) + "</h3>\n<table class=\"programs\">\n");
  page.write("<thead><tr><th scope=\"col\">Program</th><th scope=\"col\">Messages</th></tr></thead>\n<tbody>\n");
  for (const ProgramCount& count : counts) {
    page.write("<tr><th scope=\"row\">" + htmlText(count.name.view()) + "</th><td>" + groupedDecimal(count.messages) +
               "</td></tr>\n");
  }
  page.write("</tbody>\n");
  if (counted >= 0) {
    page.write("<tfoot><tr><th scope=\"row\">Messages Counted</th><td>" + groupedDecimal(counted) +
               "</td></tr></tfoot>\n");
  }
  page.write("</table>\n");
}

// The programs census (--programs), in the order of the text report: each
// conference, the totals, the relay and network tags.
void writePrograms(const ProgramCensus& census, TextOutputFile& page) {
  if (!census.taken) return;
  page.write("<section id=\"programs\">\n<h2>Mail programs</h2>\n");
  for (const ConferencePrograms& conference : census.conferences) {
    // Built in the same form as conferenceLabel, which cannot be used here because it takes a
    // table row and the census keeps its own conference records.
    std::string label = "[";
    label += std::to_string(shownNumber(census.form, conference.number.view()));
    label += "] ";
    label += htmlText(conference.name.view());
    writeProgramTable(page, label, conference.programs);
  }
  // Only this table is given a message count, so it alone ends with the "Messages Counted" line.
  // The tag table after it is left out altogether when there are no tags.
  writeProgramTable(page, "Totals", census.run, census.messages);
  if (!census.relayTags.empty()) writeProgramTable(page, "Relay and network tags", census.relayTags);
  page.write("</section>\n");
}

// A batch's inputs: each with its BBS id, its date and its messages, or why
// it could not be read.
void writePackets(const PacketList& packets, TextOutputFile& page) {
  if (!packets.batch) return;
  page.write("<section id=\"packets\">\n<h2>Packets</h2>\n<div class=\"scroll\">\n<table class=\"packets\">\n");
  page.write(
      "<thead><tr><th scope=\"col\">Packet</th><th scope=\"col\">BBS id</th><th scope=\"col\">Date</th>"
      "<th scope=\"col\">Messages</th><th scope=\"col\">Walk</th></tr></thead>\n<tbody>\n");
  for (const PacketEntry& entry : packets.entries) {
    page.write("<tr><th scope=\"row\">" + htmlText(entry.name) + "</th>");
    // An input that was not read has no figures to show, so the reason takes one cell across the
    // remaining four columns. With the name cell that still makes five, the width of the header
    // row and of the footer.
    if (!entry.read) {
      page.write("<td colspan=\"4\">not read: " + htmlText(entry.failure) + "</td></tr>\n");
      continue;
    }
    // A missing date, or an input that was not walked, leaves its cell empty but still writes it,
    // which keeps the cells after it in their columns.
    page.write("<td>" + htmlText(entry.bbsId) + "</td><td>" + (entry.date ? dateText(*entry.date) : std::string()) +
               "</td><td>" + groupedDecimal(entry.messages) + "</td><td>" +
               (entry.walked ? walkFiguresText(entry) : std::string()) + "</td></tr>\n");
  }
  page.write("</tbody>\n<tfoot><tr><th scope=\"row\" colspan=\"5\">" + packetCountsText(packets) +
             "</th></tr></tfoot>\n</table>\n</div>\n</section>\n");
}

}  // namespace

// The result may contain an element, so it fits element content but not an attribute value or the
// page title; htmlPlainText is for those. The check looks at the text as it came, before any
// conversion.
std::string htmlText(std::string_view text) {
  std::string escaped = htmlPlainText(text, BidiControls::Kept);
  // Its own direction stays inside it, whatever it holds.
  if (holdsBidiControl(text)) return "<bdi>" + escaped + "</bdi>";
  return escaped;
}

// The conversion to UTF-8 comes first, so the escaping sees the characters that will really stand
// in the page. Going byte by byte is sound there: each byte of a multi-byte UTF-8 character is
// 0x80 or above and cannot be mistaken for one of the five ASCII characters. The references are
// added to a second string, so their own ampersands are not escaped again: "R&D", 3 bytes, comes
// out as 7.
std::string htmlPlainText(std::string_view text, BidiControls bidi) {
  std::string shown = packetTextToUtf8(text, Controls::AsGlyphs, bidi);
  std::string out;
  // This is the least the result can need; each escaped character makes it longer, and the string
  // then grows by itself.
  out.reserve(shown.size());
  for (char c : shown) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// The order of these calls is the order of the page. The main element opened after the head stays
// open across the section writers and is closed with the footer, so a new section has to go
// between them. The programs and packets sections write nothing when the run has no census or was
// no batch. Closing the file is left to the caller.
void writeHtmlReport(const RunRecord& run, TextOutputFile& page) {
  page.write(kPageStart);
  writeHeadEnd(run.report.heading, page);
  page.write("<body>\n<main>\n");
  writeHeader(run.report.heading, page);
  writeUsageTable(run.report, page);
  writeBarCharts(run.report, page);
  writeQuiplets(run, page);
  writePrograms(run.census, page);
  writePackets(run.packets, page);
  page.write(std::string("<footer>") + titleBanner + "</footer>\n</main>\n</body>\n</html>\n");
}
