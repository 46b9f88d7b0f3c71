#include "reports/count_format.h"

const char* formatCount(std::int32_t, CountText& buffer) {
  buffer[0] = '\0';
  return buffer;
}
