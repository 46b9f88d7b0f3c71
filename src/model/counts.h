#pragma once
// The nine counters of a conference, and of the grand totals: one enumeration
// and one array indexed by it, in the order the rows, the history file and
// the reports keep them.

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/wrapping.h"

/// The counters, in record order.
enum class Counter : std::uint8_t {
  EzReader,   // messages with the EZReader mark
  QMail,      // messages with a QMail-family mark
  RelayMail,  // messages with the RelayMail mark
  ProDoor,    // messages with the ProDoor mark
  PcBoard,    // the remainder: messages minus the four above
  QNet,       // messages with the QNet mark
  RelayNet,   // messages with the network relay mark
  Unknown,    // never raised by the scan; kept by the history file
  Messages,   // messages counted
};

constexpr std::size_t kCounterCount = 9;

/// Every counter, in record order.
inline constexpr std::array<Counter, kCounterCount> kAllCounters{
    Counter::EzReader, Counter::QMail,    Counter::RelayMail, Counter::ProDoor,  Counter::PcBoard,
    Counter::QNet,     Counter::RelayNet, Counter::Unknown,   Counter::Messages,
};

/// The five readers of the bar charts, in the order they are drawn.
inline constexpr std::array<Counter, 5> kChartedReaders{Counter::EzReader, Counter::QMail, Counter::RelayMail,
                                                        Counter::ProDoor, Counter::PcBoard};

/// One signed 32-bit count per Counter, all zero at start.
class Counts {
 public:
  std::int32_t& operator[](Counter counter) { return values_[static_cast<std::size_t>(counter)]; }
  std::int32_t operator[](Counter counter) const { return values_[static_cast<std::size_t>(counter)]; }

  /// Adds one, wrapping as the DOS program's 32-bit counters did.
  void raise(Counter counter) { (*this)[counter] = wrapAdd((*this)[counter], 1); }

  friend bool operator==(const Counts&, const Counts&) = default;

 private:
  std::array<std::int32_t, kCounterCount> values_{};
};

/// The sums of the run over the used rows of the conference table.
using GrandTotals = Counts;
