#pragma once
// What the counters are called: one row per counter, in record order, with
// every form a writer prints (the usage table and the web page, the bar
// charts, the CSV table, the quiplet summary, the JSON document), and the
// orders in which the reports show them. No writer spells a counter's name
// itself; the texts keep the DOS program's bytes, tabs included.

#include <array>
#include <cstddef>
#include <string_view>

#include "model/counts.h"

/// The names of one counter; an empty form is one its writer never prints.
struct CounterNames {
  Counter counter;
  std::string_view heading;       // the column heading of the usage table and the web page ("Relay")
  std::string_view readerName;    // the reader's name in the bar charts ("RelayMail")
  std::string_view csvColumn;     // the CSV header's column ("RelayMail")
  std::string_view quipletLabel;  // the quiplet summary's label ("RelayMail Quiplets")
  std::string_view summaryTabs;   // the tabs after the label in the report file's summary
  std::string_view jsonKey;       // the member of the JSON document ("relayMail")
};

/// Every counter's names, in record order.
inline constexpr std::array<CounterNames, kCounterCount> kCounterNames{{
    {Counter::EzReader, "EZReader", "EZReader", "EZReader", "EZReader Quiplets", "\t\t", "ezReader"},
    {Counter::QMail, "QMail", "QMail", "QMail", "QMail Quiplets", "\t\t\t", "qMail"},
    {Counter::RelayMail, "Relay", "RelayMail", "RelayMail", "RelayMail Quiplets", "\t\t", "relayMail"},
    {Counter::ProDoor, "ProDoor", "ProDoor", "ProDoor", {}, {}, "proDoor"},
    {Counter::PcBoard, "PCBoard", "PCBoard", "PCBoard", {}, {}, "pcBoard"},
    {Counter::QNet, {}, {}, {}, {}, {}, "qNet"},
    {Counter::RelayNet, {}, {}, {}, {}, {}, "relayNet"},
    {Counter::Unknown, {}, {}, {}, {}, {}, "unknown"},
    {Counter::Messages, "Total", {}, "Total", {}, {}, "messages"},
}};

/// The names of `counter`.
constexpr const CounterNames& namesOf(Counter counter) { return kCounterNames[static_cast<std::size_t>(counter)]; }

/// The columns of counts in the usage table, the CSV table and the web page,
/// in their order (the Relay column only where the RelayMail total is above 0).
inline constexpr std::array<Counter, 6> kCountColumns{Counter::EzReader, Counter::QMail,     Counter::ProDoor,
                                                      Counter::PcBoard,  Counter::RelayMail, Counter::Messages};

/// The counters whose marks carry a quiplet, in the summary's order.
inline constexpr std::array<Counter, 3> kQuipletCounters{Counter::EzReader, Counter::QMail, Counter::RelayMail};

namespace counter_names_detail {
constexpr bool inRecordOrder() {
  for (std::size_t i = 0; i < kCounterNames.size(); ++i) {
    if (static_cast<std::size_t>(kCounterNames[i].counter) != i) return false;
  }
  return true;
}
}  // namespace counter_names_detail
static_assert(counter_names_detail::inRecordOrder(), "kCounterNames lists the counters in record order");
