/*
 * Spells cached words as three UTF-8 bytes a syllable, the fixed step at which put_word cuts them
 * where a line breaks, and puts a nathsori straight at the cursor.
 */
#include "writer/hangul.hpp"

#include <cstring>

namespace zwvx {

bool Hangul::spell_word(const Reading* readings, int count, WordText& word) {
  if (count > WordText::kMostSyllables) return false;
  // The tighter bound: 10 syllables take 30 of the 32 bytes, 11 would take 33.
  if (3 * static_cast<std::size_t>(count) > WordText::kCapacity) return false;
  // Filled apart from `word`, so that an archaic syllable midway leaves `word` unchanged.
  char text[WordText::kCapacity] = {};
  for (int i = 0; i < count; ++i) {
    const Reading reading = readings[i];
    if (!is_modern(reading.initial(), reading.vowel(), reading.final())) return false;
    put_precomposed(combination_index(initial_vowel_of(reading.initial(), reading.vowel()),
                                      final_of(reading.final())),
                    text + 3 * i);
  }
  std::memcpy(word.text, text, WordText::kCapacity);
  word.zw_lengths = {};
  word.length = static_cast<std::uint8_t>(3 * count);
  word.reach = static_cast<std::uint8_t>(kHangulColumns * static_cast<std::size_t>(count));
  word.count = static_cast<std::uint8_t>(count);
  // No readings make no word, though the fields are then set.
  return count > 0;
}

void Hangul::put_nathsori(TextCursor& c, const char* spelling, std::size_t length,
                          char nath_prefix) {
  if (const char16_t letter = lone_jamo_letter(spelling); letter != 0) {
    char text[3];
    const std::size_t size = put_utf8(letter, text);
    // The width test counts columns, not the `size` bytes.
    c.put_plain(text, size, kHangulColumns);
    return;
  }
  Vx::put_nathsori(c, spelling, length, nath_prefix);
}

}  // namespace zwvx
