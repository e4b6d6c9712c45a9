#include "common/text.hpp"

namespace zwvx {

std::size_t match_prefix(const char* spelling, const char* text, bool first_only) {
  std::size_t i = 0;
  for (; spelling[i] != '\0'; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The text ends at its NUL, which no spelling holds, so the comparison fails there.
    const unsigned char folded = (i == 0 || !first_only) ? to_lower(c) : c;
    if (folded != static_cast<unsigned char>(spelling[i])) return 0;
  }
  return i;
}

const char* skip_blanks(const char* text) {
  while (is_blank(static_cast<unsigned char>(*text))) ++text;
  return *text == '\0' ? nullptr : text;
}

}  // namespace zwvx
