// read_nathsori: a lone jamo written after the nath prefix character.
#pragma once

#include "options/settings.hpp"

namespace zwvx {

// When the byte at `text` is the nath prefix and a jamo spelling follows it, returns the
// canonical spelling of the lone-jamo (or, with archaic letters, connector) record, a
// pointer into the constant table; `consumed` counts the prefix too. Null otherwise.
// `vowel_found` is always 0: the writer takes the unit for a lone jamo, not a syllable.
// Nothing is required of what follows the jamo.
const char* read_nathsori(const char* text, const Settings& settings, int& consumed,
                          int& vowel_found);

}  // namespace zwvx
