/*
 * Measures one character with utf8proc where the build has it, otherwise by the table.
 */
#include "common/utf8.hpp"

#if ZWVX_UTF8PROC
#include <utf8proc.h>
#endif

namespace zwvx {

Utf8Character utf8_character(const char* text, std::size_t available) {
#if ZWVX_UTF8PROC
  utf8proc_int32_t code_point = 0;
  const auto length =
      utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text),
                       static_cast<utf8proc_ssize_t>(available < 4 ? available : 4), &code_point);
  // ASCII (1), empty input (0) and errors (negative) all give one byte in one column.
  if (length < 2) return {1, 1};
  return {static_cast<std::size_t>(length),
          static_cast<std::size_t>(utf8proc_charwidth(code_point))};
#else
  return utf8_character_by_table(text, available);
#endif
}

}  // namespace zwvx
