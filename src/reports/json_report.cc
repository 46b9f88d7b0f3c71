/*
 * Writes one run as a single JSON object, sent field by field through a JsonWriter to the output
 * file, so the order of the calls is the order of the fields. Each helper adds one named part and
 * ends every object and array it begins, which keeps the nesting right for the next. Figures with
 * history merged in and figures of this run alone are kept apart under separate keys. Missing data
 * is told apart from zero, by a null or by leaving the field out.
 */
#include "reports/json_report.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/counter_names.h"
#include "model/date_texts.h"
#include "model/program_title.h"
#include "platform/text_format.h"
#include "reports/bar_charts.h"
#include "reports/json_writer.h"
#include "reports/packets_report.h"
#include "reports/quiplet_summary.h"

namespace {

// Each date is given twice: as the heading's own text, and as the result of isoDateOf, which may
// hold no value when the text cannot be read as a date.
void writePeriod(JsonWriter& json, const ReportHeading& heading) {
  json.beginObject("period", true);
  json.text("startText", heading.startDateText);
  json.text("endText", heading.endDateText);
  json.optionalText("start", isoDateOf(heading.startDateText));
  json.optionalText("end", isoDateOf(heading.endDateText));
  json.endObject();
}

// The mode is null when no history was merged. Its flag is false by default, so writing it
// regardless would report "replace" for a run that replaced nothing.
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

// The conferences of the usage table (the rows with messages after the
// merge), or those it leaves out that had messages in this run (after a
// rerun whose history put its counts in their place).
void writeConferences(JsonWriter& json, const RunRecord& run, bool shown, std::string_view key) {
  // The same index reads the table row and this run's counts, so both must keep the same row
  // order.
  const ConferenceTable& table = run.report.table;
  json.beginArray(key);
  for (std::size_t i = 0; i < table.rowCount() && !table.isEndRow(i); ++i) {
    const ConferenceRecord& row = table.row(i);
    const Counts& thisRun = run.thisRun.rows[i];
    bool inTable = row.counts[Counter::Messages] != 0;
    // A row goes into at most one of the two lists. If a replacing history sets a row's 12
    // messages to 0, the first call skips it and the second writes it, with 0 under "counts" and
    // 12 under "thisRun". A row with 0 in both is in neither list.
    if (inTable != shown || (!inTable && thisRun[Counter::Messages] == 0)) continue;
    json.beginObject();
    json.number("number", shownNumber(table, row));
    json.text("name", row.name.view());
    json.counts("counts", row.counts);
    json.counts("thisRun", thisRun);
    json.endObject();
  }
  json.endArray();
}

// The totals are this run's, to match the store that gives the distinct count; the report's totals
// may also hold history.
void writeQuipletSummary(JsonWriter& json, const RunRecord& run) {
  const GrandTotals& totals = run.thisRun.totals;
  auto distinct = static_cast<std::int32_t>(run.quiplets.size());
  json.beginObject("quipletSummary", true);
  for (Counter counter : kQuipletCounters) json.number(namesOf(counter).jsonKey, totals[counter]);
  json.number("duplicateOrBlank", duplicateCount(totals, distinct));
  json.number("distinct", distinct);
  json.endObject();
}

void writeQuiplets(JsonWriter& json, QuipletStore& store) {
  json.beginArray("quiplets");
  store.forEachInOrder([&json](std::string_view text, std::uint32_t occurrences) {
    // The key is empty because an array element has no name; it is passed only to reach the second
    // argument.
    json.beginObject({}, true);
    json.text("text", text);
    json.number("count", occurrences);
    json.endObject();
  });
  json.endArray();
}

// One table of the census: each program with its messages, the highest count first.
void writeProgramCounts(JsonWriter& json, std::string_view key, const ProgramCounts& counts) {
  json.beginArray(key);
  for (const ProgramCount& count : counts) {
    json.beginObject({}, true);
    json.text("name", count.name.view());
    json.number("messages", count.messages);
    json.endObject();
  }
  json.endArray();
}

// The programs census (--programs), or null when the run took none.
void writePrograms(JsonWriter& json, const ProgramCensus& census) {
  // The field is written either way, so a null says that no census was taken, while empty lists
  // say that one was taken and found nothing.
  if (!census.taken) {
    json.null("programs");
    return;
  }
  json.beginObject("programs");
  json.number("messages", census.messages);
  writeProgramCounts(json, "run", census.run);
  writeProgramCounts(json, "relayTags", census.relayTags);
  json.beginArray("conferences");
  for (const ConferencePrograms& conference : census.conferences) {
    json.beginObject();
    json.number("number", shownNumber(census.form, conference.number.view()));
    json.text("name", conference.name.view());
    writeProgramCounts(json, "programs", conference.programs);
    json.endObject();
  }
  json.endArray();
  json.endObject();
}

// A batch's inputs (a run of one input has no such field).
void writePackets(JsonWriter& json, const PacketList& packets) {
  if (!packets.batch) return;
  json.beginArray("packets");
  for (const PacketEntry& entry : packets.entries) {
    json.beginObject();
    json.text("name", entry.name);
    json.boolean("read", entry.read);
    // The object has to be ended before the loop moves on, or the next input would be nested
    // inside this one. A reader should test "read" first, as the fields below are absent here.
    if (!entry.read) {
      json.text("failure", entry.failure);
      json.endObject();
      continue;
    }
    json.text("bbsId", entry.bbsId);
    // The parts are padded with zeros, so month 3 is written as 03.
    if (entry.date) {
      json.text("date", formatText("%04d-%02d-%02d", entry.date->year, entry.date->month, entry.date->day));
    } else {
      json.null("date");
    }
    json.number("messages", entry.messages);
    // Without a walk these three fields are left out, since a 0 would claim that the input was
    // walked and none were found.
    if (entry.walked) {
      json.number("inactive", entry.inactive);
      json.number("unlisted", entry.unlisted);
      json.number("damaged", entry.damaged);
    }
    json.endObject();
  }
  json.endArray();
}

}  // namespace

// "totals" and "messagesAnalyzed" come from the report's figures, while "thisRunTotals" and the
// quiplet summary cover this run only, so they can differ after a merge. The outermost object must
// be ended before finish is called.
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
  writeConferences(json, run, true, "conferences");
  writeConferences(json, run, false, "conferencesNotShown");
  json.counts("totals", run.report.totals);
  json.counts("thisRunTotals", run.thisRun.totals);
  json.number("messagesAnalyzed", messagesAnalyzed(run.report.totals));
  writeQuipletSummary(json, run);
  writeQuiplets(json, run.quiplets);
  writePrograms(json, run.census);
  writePackets(json, run.packets);
  json.endObject();
  json.finish();
}
