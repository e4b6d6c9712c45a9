#include "reader/syllable_reader.hpp"

#include <cassert>
#include <cstring>

#include "reader/jamo_matcher.hpp"

namespace zwvx {
namespace {

constexpr std::size_t kPositions = kMaxLineLength + 1;  // every position of a line and its end

enum State : std::uint8_t { kUnknown, kFailed, kRead };

enum Stage : std::uint8_t {
  kStart,               // nothing read yet
  kAfterLookAhead,      // waiting for the syllable after the vowel
  kTryFinal,            // trying the final tables from final_try on
  kAfterFinalLookAhead  // waiting for the syllable after a candidate final
};

}  // namespace

SyllableReader::SyllableReader(const Settings& settings, const DebugFlags& debug,
                               OutputBuffer& trace)
    : settings_(settings),
      debug_(debug),
      trace_(trace),
      positions_(make_zeroed_array<Position>(kPositions)),
      stack_(make_zeroed_array<Frame>(kPositions + 1)) {}

void SyllableReader::begin_line(const char* line, std::size_t length) {
  assert(length <= kMaxLineLength);
  line_ = line;
  length_ = static_cast<int>(length);
  if (++generation_ == 0) {  // after four billion lines: forget for real, once
    for (std::size_t i = 0; i < kPositions; ++i) positions_[i].generation = 0;
    generation_ = 1;
  }
}

const char* SyllableReader::read_syllable(const char* text, int remaining, int& consumed,
                                          int& vowel_found, bool initial_required) {
  const auto position = static_cast<int>(text - line_);
  assert(position >= 0 && position <= length_ && remaining == length_ - position);
  (void)remaining;
  consumed = 0;
  vowel_found = 0;
  const Outcome* result = &outcome(position, initial_required);
  if (result->state == kUnknown) {
    solve(position, initial_required);
    result = &outcome(position, initial_required);
  }
  if (result->state != kRead) return nullptr;
  std::memcpy(syllable_.data(), result->spelling.data(), result->spelling.size());
  syllable_length_ = result->length;
  consumed = result->consumed;
  vowel_found = 1;
  return syllable_.data();
}

void SyllableReader::trace_activation(int position) {
  trace_.append("zwsyllable(\"");
  trace_.append(std::string_view(line_ + position, static_cast<std::size_t>(length_ - position)));
  trace_.append("\")");
}

// Computes outcome(position, required) and every outcome it depends on. Each frame waits for
// at most one outcome at a later position, so the stack never holds more frames than there
// are positions, and every outcome is computed once per line.
void SyllableReader::solve(int position, bool required) {
  const bool case_split = settings_.case_split != 0;
  const bool archaic = settings_.archaic_letters != 0;
  const int end = length_;
  const char* const line = line_;
  // The tables a final is tried in, in order; the archaic one only with archaic letters.
  static constexpr JamoTableId kFinalsArchaic[] = {JamoTableId::kArchaicFinal, JamoTableId::kFinal,
                                                   JamoTableId::kDoubleFinal};
  const JamoTableId* finals = archaic ? kFinalsArchaic : kFinalsArchaic + 1;
  const int final_tries = archaic ? 3 : 2;
  const auto ends_word = [&](int at, bool at_flag) {
    return at >= end || is_boundary(line + at, settings_, case_split, at_flag);
  };
  const auto match = [&](int at, JamoTableId table, JamoTableId archaic_table) {
    JamoMatch found;
    if (archaic) found = find_jamo(line + at, archaic_table, case_split);
    if (found.canonical == nullptr) found = find_jamo(line + at, table, case_split);
    return found;
  };

  int depth = 0;
  const auto push = [&](int at, bool initial_required) {
    Frame& frame = stack_[depth++];
    frame.position = static_cast<std::int16_t>(at);
    frame.required = initial_required;
    frame.stage = kStart;
  };
  // Settles the top frame. With an initial consonant the reading does not depend on
  // whether one is required, so it is settled for both.
  const auto finish = [&](const Frame& frame, bool read, Part final, int final_length) {
    Outcome& result = outcome(frame.position, frame.required);
    result.state = read ? kRead : kFailed;
    if (read) {
      result.consumed = static_cast<std::uint8_t>(frame.head_length + final_length);
      std::size_t size = 0;
      for (const Part& part : {frame.initial, frame.vowel, final}) {
        for (std::size_t i = 0; i < part.length; ++i) result.spelling[size++] = part.text[i];
      }
      result.spelling[size] = '\0';
      result.length = static_cast<std::uint8_t>(size);
    }
    if (frame.initial.text != nullptr) outcome(frame.position, !frame.required) = result;
    --depth;
  };

  push(position, required);
  while (depth > 0) {
    Frame& frame = stack_[depth - 1];
    switch (frame.stage) {
      case kStart: {
        if (debug_.debug5) trace_activation(frame.position);
        int at = frame.position;
        frame.initial = {};
        frame.vowel = {};
        frame.final = {};
        const JamoMatch initial = match(at, JamoTableId::kInitial, JamoTableId::kArchaicInitial);
        if (initial.canonical != nullptr) {
          frame.initial = {initial.canonical, initial.canonical_length};
          // An initial consonant must be followed by more of the same word.
          at += initial.matched;
          if (ends_word(at, true)) {
            finish(frame, false, {}, 0);
            break;
          }
        } else if (frame.required) {
          finish(frame, false, {}, 0);
          break;
        }
        const JamoMatch vowel = match(at, JamoTableId::kVowel, JamoTableId::kArchaicVowel);
        if (vowel.canonical == nullptr) {
          finish(frame, false, {}, 0);
          break;
        }
        at += vowel.matched;
        frame.vowel = {vowel.canonical, vowel.canonical_length};
        frame.head_length = static_cast<std::uint8_t>(at - frame.position);
        frame.vowel_end = static_cast<std::int16_t>(at);
        if (ends_word(at, true)) {
          finish(frame, true, {}, 0);
          break;
        }
        // Whatever follows the vowel begins the next syllable, if it can.
        frame.stage = kAfterLookAhead;
        if (outcome(at, false).state == kUnknown) push(at, false);
        break;
      }
      case kAfterLookAhead:
        if (outcome(frame.vowel_end, false).state == kRead) {
          finish(frame, true, {}, 0);
          break;
        }
        frame.stage = kTryFinal;
        frame.final_try = 0;
        break;
      case kTryFinal: {
        bool settled = false;  // finished, or waiting for a look-ahead
        for (; frame.final_try < final_tries; ++frame.final_try) {
          const JamoMatch final =
              find_jamo(line + frame.vowel_end, finals[frame.final_try], case_split);
          if (final.canonical == nullptr) continue;
          const int after = frame.vowel_end + final.matched;
          const Part part{final.canonical, final.canonical_length};
          if (!ends_word(after, false)) {
            // The syllable after a final must begin with an initial consonant.
            const std::uint8_t next = outcome(after, true).state;
            if (next == kFailed) continue;
            if (next == kUnknown) {
              frame.final = part;
              frame.final_length = final.matched;
              frame.stage = kAfterFinalLookAhead;
              push(after, true);
              settled = true;
              break;
            }
          }
          finish(frame, true, part, final.matched);
          settled = true;
          break;
        }
        if (!settled) finish(frame, false, {}, 0);
        break;
      }
      case kAfterFinalLookAhead:
        if (outcome(frame.vowel_end + frame.final_length, true).state == kRead) {
          finish(frame, true, frame.final, frame.final_length);
          break;
        }
        ++frame.final_try;
        frame.stage = kTryFinal;
        break;
    }
  }
}

}  // namespace zwvx
