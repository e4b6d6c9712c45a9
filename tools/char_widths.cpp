// Prints the terminal widths of characters that utf8proc gives, as ranges of code points
// whose width is not 1, for src/common/char_widths.inc: the table that a build without
// utf8proc (the page in the browser) measures --utf8 text by. The test utf8_table_test
// holds the table to utf8proc, character by character.
//
//     char_widths > src/common/char_widths.inc
#include <utf8proc.h>

#include <cstdio>

int main() {
  std::printf(
      "// The characters from U+0080 on whose terminal width is not 1: {first, last, width}, in\n"
      "// order. Made by tools/char_widths.cpp from utf8proc %s; do not edit.\n",
      utf8proc_version());
  int first = -1;
  int width = 1;
  const auto close = [&](int last) {
    if (first >= 0 && width != 1) std::printf("{0x%X, 0x%X, %d},\n", first, last, width);
  };
  for (int code_point = 0x80; code_point <= 0x10FFFF; ++code_point) {
    const int here = utf8proc_charwidth(code_point);
    if (first >= 0 && here == width) continue;
    close(code_point - 1);
    first = code_point;
    width = here;
  }
  close(0x10FFFF);
  return 0;
}
