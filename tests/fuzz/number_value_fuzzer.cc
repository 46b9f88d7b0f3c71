// Number texts of every kind: no read past the text, a 16-bit result.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/conference_table.h"
#include "platform/wrapping.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)numberValue(text);
  (void)parseDecimal32(text.data(), text.data() + text.size());
  return 0;
}
