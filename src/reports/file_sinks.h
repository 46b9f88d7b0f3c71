#pragma once
// The report file forms of the sink: code page 437 or UTF-8, each plain or
// with the program's ANSI colour sequences.

#include <memory>
#include <string>
#include <string_view>

#include "model/report_output.h"
#include "platform/files.h"
#include "reports/report_sink.h"

/// What the file forms share: the file, the line end, lines made ahead.
class FileSink : public ReportSink {
 public:
  explicit FileSink(TextOutputFile& file) : file_(file) {}
  bool onScreen() const override { return false; }
  void writeForeignLine(std::string_view prefix, std::string_view text) override;
  void writeStored(std::string_view stored) override { file_.writeStored(stored); }

 protected:
  TextOutputFile& file_;
};

/// A code page 437 file: the bytes as drawn; a byte from outside that moves
/// a terminal's cursor or sounds it (BEL, BS, VT, FF, CR, ESC) as '?'.
class Cp437FileSink : public FileSink {
 public:
  using FileSink::FileSink;
  void write(std::string_view text) override { file_.write(text); }
  void appendForeignLine(std::string& stored, std::string_view prefix, std::string_view text) const override;

 protected:
  std::size_t putForeign(std::string_view text) override;
};

/// A UTF-8 file: each byte of the program's text as its glyph, a text from
/// outside as packet_text.h reads it (its bidirectional controls dropped),
/// tab and line feed kept.
class Utf8FileSink : public FileSink {
 public:
  using FileSink::FileSink;
  void write(std::string_view text) override;
  void appendForeignLine(std::string& stored, std::string_view prefix, std::string_view text) const override;

 protected:
  std::size_t putForeign(std::string_view text) override;
  std::string_view fitColumns(std::string_view text, std::size_t columns) const override;
};

/// A file form with the program's ANSI sequences written as they are.
template <typename PlainForm>
class AnsiFileSink final : public PlainForm {
 public:
  using PlainForm::PlainForm;
  void ansi(std::string_view sequence) override { this->file_.write(sequence); }
};

/// The code page 437 file with ANSI colours (/a, and the twin of /g).
using AnsiCp437FileSink = AnsiFileSink<Cp437FileSink>;
/// The UTF-8 file with ANSI colours (/a or the twin, with --utf8).
using AnsiUtf8FileSink = AnsiFileSink<Utf8FileSink>;

/// The sink of `form` drawing into `file`, which is opened with the line
/// ends of the form's character set.
std::unique_ptr<ReportSink> makeFileSink(TextOutputFile& file, ReportForm form);

/// An outside text as a code page 437 file receives it: `text` itself when it
/// holds none of BEL, BS, VT, FF, CR and ESC, else its copy in `scratch` with
/// each of them made '?'.
std::string_view foreignForCp437File(std::string_view text, std::string& scratch);
