#pragma once
// Where the console's output goes: a renderer sees every write as bytes and
// the screen model after each operation.

#include <string_view>

class Screen;

/// Draws the console's output somewhere.
class Renderer {
 public:
  virtual ~Renderer() = default;
  /// The bytes of one write, before the model has taken them.
  virtual void written(std::string_view bytes) { (void)bytes; }
  /// The bytes of one write of glyphs, where no byte acts (see Console::writeGlyphs).
  virtual void writtenAsGlyphs(std::string_view bytes) { (void)bytes; }
  /// The model after an operation.
  virtual void update(Screen& screen) { (void)screen; }
  /// The screen was cleared (before the update that shows it).
  virtual void cleared() {}
  /// Pushes out what is buffered (before a key is read, before standard error is written).
  virtual void flush() {}
  /// The run ends: last picture, terminal modes restored.
  virtual void finish(Screen& screen) { (void)screen; }
  /// Someone watches a screen, so the pauses show their prompts and wait.
  virtual bool watched() const { return true; }
};

/// Draws nothing; tests read the model.
class NullRenderer : public Renderer {};

/// Draws nothing, and nobody watches: the pauses neither prompt nor wait.
class SilentRenderer : public Renderer {
 public:
  bool watched() const override { return false; }
};
