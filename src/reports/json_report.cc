#include "reports/json_report.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/run_settings.h"
#include "packet/report_dates.h"
#include "platform/text_format.h"
#include "reports/bar_charts.h"
#include "reports/packet_text.h"
#include "reports/quiplet_summary.h"

namespace {

// The names of the nine counters in the document, in record order.
constexpr std::array<std::string_view, kCounterCount> kCounterNames = {
    "ezReader", "qMail", "relayMail", "proDoor", "pcBoard", "qNet", "relayNet", "unknown", "messages"};

// A JSON string of the characters of a text from outside: '"', '\' and every
// control character (C0, DEL, C1) escaped, U+2028 and U+2029 too, so that
// the document is also safe inside a script.
std::string jsonString(std::string_view text) {
  std::string out = "\"";
  out.reserve(text.size() + 2);
  forEachCharacter(text, Controls::AsCharacters, [&out](char32_t c) {
    switch (c) {
      case '"': out += "\\\""; return;
      case '\\': out += "\\\\"; return;
      case '\b': out += "\\b"; return;
      case '\f': out += "\\f"; return;
      case '\n': out += "\\n"; return;
      case '\r': out += "\\r"; return;
      case '\t': out += "\\t"; return;
      default: break;
    }
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029) {
      out += formatText("\\u%04x", static_cast<unsigned>(c));
    } else {
      appendUtf8(out, c);
    }
  });
  out += '"';
  return out;
}

// The document, written as it goes: members and elements with their commas,
// nested blocks indented by two spaces, small objects on one line.
class JsonWriter {
 public:
  explicit JsonWriter(TextOutputFile& file) : file_(file) {}

  void beginObject(std::string_view key = {}, bool oneLine = false) { open(key, '{', oneLine); }
  void endObject() { close('}'); }
  void beginArray(std::string_view key = {}) { open(key, '[', false); }
  void endArray() { close(']'); }

  void number(std::string_view key, std::int64_t value) { member(key, std::to_string(value)); }
  void boolean(std::string_view key, bool value) { member(key, value ? "true" : "false"); }
  void text(std::string_view key, std::string_view value) { member(key, jsonString(value)); }
  void optionalText(std::string_view key, const std::optional<std::string>& value) {
    member(key, value ? jsonString(*value) : std::string("null"));
  }
  void null(std::string_view key) { member(key, "null"); }

  /// The nine counters as one object on one line.
  void counts(std::string_view key, const Counts& counts) {
    beginObject(key, true);
    for (Counter counter : kAllCounters) number(kCounterNames[static_cast<std::size_t>(counter)], counts[counter]);
    endObject();
  }

  /// The last line end.
  void finish() { file_.write("\n"); }

 private:
  struct Level {
    bool oneLine;
    bool empty = true;
  };

  // Before a member or element: the comma after the previous one and the new line.
  void startEntry(std::string_view key) {
    if (depth_ > 0) {
      Level& level = levels_[depth_ - 1];
      if (!level.empty) file_.write(",");
      if (level.oneLine) {
        if (!level.empty) file_.write(" ");
      } else {
        newLine(depth_);
      }
      level.empty = false;
    }
    if (!key.empty()) {
      file_.write(jsonString(key));
      file_.write(": ");
    }
  }

  void member(std::string_view key, const std::string& value) {
    startEntry(key);
    file_.write(value);
  }

  void open(std::string_view key, char bracket, bool oneLine) {
    startEntry(key);
    file_.write(std::string_view(&bracket, 1));
    bool insideOneLine = depth_ > 0 && levels_[depth_ - 1].oneLine;
    levels_[depth_] = Level{oneLine || insideOneLine};
    ++depth_;
  }

  void close(char bracket) {
    Level level = levels_[--depth_];
    if (!level.empty && !level.oneLine) newLine(depth_);
    file_.write(std::string_view(&bracket, 1));
  }

  void newLine(std::size_t depth) {
    file_.write("\n");
    file_.write(std::string(depth * 2, ' '));
  }

  TextOutputFile& file_;
  std::array<Level, 8> levels_{};
  std::size_t depth_ = 0;
};

void writePeriod(JsonWriter& json, const ReportHeading& heading) {
  json.beginObject("period", true);
  json.text("startText", heading.startDateText);
  json.text("endText", heading.endDateText);
  json.optionalText("start", isoDateOf(heading.startDateText));
  json.optionalText("end", isoDateOf(heading.endDateText));
  json.endObject();
}

void writeHistory(JsonWriter& json, const RunRecord& run) {
  json.beginObject("history", true);
  json.boolean("used", run.historyUsed);
  json.boolean("merged", run.history.existed);
  if (run.history.existed) {
    json.text("mode", run.history.addMode ? "add" : "replace");
  } else {
    json.null("mode");
  }
  json.endObject();
}

// Every row that has messages after the merge (the rows the usage table
// shows) or in this run.
void writeConferences(JsonWriter& json, const RunRecord& run) {
  const ConferenceTable& table = run.report.table;
  json.beginArray("conferences");
  for (std::size_t i = 0; i < kConferenceRows && !table.isEndRow(i); ++i) {
    const ConferenceRecord& row = table.row(i);
    const Counts& thisRun = run.thisRun.rows[i];
    bool shown = row.counts[Counter::Messages] != 0;
    if (!shown && thisRun[Counter::Messages] == 0) continue;
    json.beginObject();
    json.number("number", numberValue(row.number.view()));
    json.text("name", row.name.view());
    json.boolean("shown", shown);
    json.counts("counts", row.counts);
    json.counts("thisRun", thisRun);
    json.endObject();
  }
  json.endArray();
}

void writeQuipletSummary(JsonWriter& json, const RunRecord& run) {
  const GrandTotals& totals = run.thisRun.totals;
  auto distinct = static_cast<std::int32_t>(run.quiplets.size());
  json.beginObject("quipletSummary", true);
  json.number("ezReader", totals[Counter::EzReader]);
  json.number("qMail", totals[Counter::QMail]);
  json.number("relayMail", totals[Counter::RelayMail]);
  json.number("duplicateOrBlank", duplicateCount(totals, distinct));
  json.number("distinct", distinct);
  json.endObject();
}

void writeQuiplets(JsonWriter& json, QuipletStore& store) {
  json.beginArray("quiplets");
  store.forEachInOrder([&json](std::string_view text, std::uint32_t occurrences) {
    json.beginObject({}, true);
    json.text("text", text);
    json.number("count", occurrences);
    json.endObject();
  });
  json.endArray();
}

}  // namespace

void writeJsonReport(const RunRecord& run, TextOutputFile& file) {
  JsonWriter json(file);
  const ReportHeading& heading = run.report.heading;
  json.beginObject();
  json.text("format", "quiplets-run");
  json.number("formatVersion", kJsonFormatVersion);
  json.beginObject("program", true);
  json.text("name", "quiplets");
  json.text("version", programVersion);
  json.text("banner", titleBanner);
  json.endObject();
  json.text("bbsName", heading.bbsName);
  writePeriod(json, heading);
  writeHistory(json, run);
  writeConferences(json, run);
  json.counts("totals", run.report.totals);
  json.counts("thisRunTotals", run.thisRun.totals);
  json.number("messagesAnalyzed", messagesAnalyzed(run.report.totals));
  writeQuipletSummary(json, run);
  writeQuiplets(json, run.quiplets);
  // The programs census joins here, as "programs", when it has run.
  json.endObject();
  json.finish();
}
