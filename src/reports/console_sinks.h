#pragma once
// The console forms of the sink: the screen plain, or in colour.

#include <memory>
#include <string>
#include <string_view>

#include "reports/report_sink.h"

/// The console without colour: every byte goes to the screen as it is (the
/// console shows each as its glyph).
class ConsoleSink : public ReportSink {
 public:
  bool onScreen() const override { return true; }
  void write(std::string_view text) override;
  void appendForeignLine(std::string& stored, std::string_view prefix, std::string_view text) const override;
  void writeStored(std::string_view stored) override { write(stored); }

 protected:
  std::size_t putForeign(std::string_view text) override;
};

/// The console in colour: the text colours a report asks for are set.
class ColourConsoleSink final : public ConsoleSink {
 public:
  bool inColour() const override { return true; }
  void textColour(int colour) override;
};

/// The console sink, in colour when `screenColor`.
std::unique_ptr<ReportSink> makeConsoleSink(bool screenColor);
