// The texts written between brackets for a nathsori.
#pragma once

#include <cstddef>

namespace zwvx {

// The longest of the texts ("0 11 0").
inline constexpr std::size_t kLongestLoneJamoText = 6;

// The text of the lone-jamo output table for a canonical lone-jamo spelling, or null for
// the spellings it lacks (every archaic letter and every connector), which the writer then
// spells with the nath prefix.
const char* lone_jamo_text(const char* spelling);

}  // namespace zwvx
