#include "reader/syllable_reader.hpp"

#include <cassert>
#include <cstring>

#include "reader/jamo_matcher.hpp"

namespace zwvx {
namespace {

constexpr std::size_t kPositions = kMaxLineLength + 1;  // every position of a line and its end

enum Stage : std::uint8_t {
  kStart,               // nothing read yet
  kAfterLookAhead,      // waiting for the syllable after the vowel
  kTryFinal,            // trying the final tables from final_try on
  kAfterFinalLookAhead  // waiting for the syllable after a candidate final
};

void append(std::array<char, 20>& buffer, std::size_t& length, const char* part) {
  if (part == nullptr) return;
  const std::size_t size = std::strlen(part);
  std::memcpy(buffer.data() + length, part, size);
  length += size;
}

}  // namespace

SyllableReader::SyllableReader(const Settings& settings, const DebugFlags& debug,
                               OutputBuffer& trace)
    : settings_(settings),
      debug_(debug),
      trace_(trace),
      readings_{std::make_unique<Reading[]>(kPositions), std::make_unique<Reading[]>(kPositions)},
      stack_(std::make_unique<Frame[]>(kPositions + 1)) {}

void SyllableReader::begin_line(const char* line, std::size_t length) {
  assert(length <= kMaxLineLength);
  line_ = line;
  length_ = static_cast<int>(length);
  if (++generation_ == 0) {  // after four billion lines: forget for real, once
    for (auto& table : readings_) {
      for (std::size_t i = 0; i < kPositions; ++i) table[i].generation = 0;
    }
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
  solve(position, initial_required);
  const Reading& result = reading(position, initial_required);
  if (!result.ok) return nullptr;
  std::size_t size = 0;
  append(syllable_, size, result.initial);
  append(syllable_, size, result.vowel);
  append(syllable_, size, result.final);
  syllable_[size] = '\0';
  consumed = result.consumed;
  vowel_found = 1;
  return syllable_.data();
}

void SyllableReader::trace_activation(int position) {
  trace_.append("zwsyllable(\"");
  trace_.append(std::string_view(line_ + position, static_cast<std::size_t>(length_ - position)));
  trace_.append("\")");
}

// Computes reading(position, required) and every reading it depends on. Each frame waits for
// at most one reading at a later position, so the stack never holds more frames than there
// are positions, and every reading is computed once.
void SyllableReader::solve(int position, bool required) {
  if (known(position, required)) return;
  const bool case_split = settings_.case_split != 0;
  const bool archaic = settings_.archaic_letters != 0;
  const char* const end = line_ + length_;
  // The tables a final is tried in, in order; the archaic one only with archaic letters.
  static constexpr JamoTableId kFinalsArchaic[] = {JamoTableId::kArchaicFinal, JamoTableId::kFinal,
                                                   JamoTableId::kDoubleFinal};
  const JamoTableId* finals = archaic ? kFinalsArchaic : kFinalsArchaic + 1;
  const int final_tries = archaic ? 3 : 2;

  int depth = 0;
  auto push = [&](int at, bool initial_required) {
    Frame& frame = stack_[depth++];
    frame = Frame{};
    frame.position = static_cast<std::int16_t>(at);
    frame.required = initial_required;
    frame.stage = kStart;
  };
  auto finish = [&](const Frame& frame, bool ok, const char* final, int final_length) {
    Reading& result = reading(frame.position, frame.required);
    result.generation = generation_;
    result.ok = ok;
    if (ok) {
      result.consumed = static_cast<std::uint8_t>(frame.head_length + final_length);
      result.initial = frame.initial;
      result.vowel = frame.vowel;
      result.final = final;
    }
    --depth;
  };

  push(position, required);
  while (depth > 0) {
    Frame& frame = stack_[depth - 1];
    switch (frame.stage) {
      case kStart: {
        if (debug_.debug5) trace_activation(frame.position);
        const char* text = line_ + frame.position;
        int initial_length = 0;
        const char* initial = nullptr;
        if (archaic)
          initial = match_jamo(text, JamoTableId::kArchaicInitial, initial_length, case_split);
        if (initial == nullptr)
          initial = match_jamo(text, JamoTableId::kInitial, initial_length, case_split);
        if (initial != nullptr) {
          // An initial consonant must be followed by more of the same word.
          text += initial_length;
          if (text >= end || is_boundary(text, settings_, case_split, true)) {
            finish(frame, false, nullptr, 0);
            break;
          }
        } else if (frame.required) {
          finish(frame, false, nullptr, 0);
          break;
        }
        int vowel_length = 0;
        const char* vowel = nullptr;
        if (archaic) vowel = match_jamo(text, JamoTableId::kArchaicVowel, vowel_length, case_split);
        if (vowel == nullptr)
          vowel = match_jamo(text, JamoTableId::kVowel, vowel_length, case_split);
        if (vowel == nullptr) {
          finish(frame, false, nullptr, 0);
          break;
        }
        text += vowel_length;
        frame.initial = initial;
        frame.vowel = vowel;
        frame.head_length = static_cast<std::uint8_t>(initial_length + vowel_length);
        frame.vowel_end = static_cast<std::int16_t>(text - line_);
        if (text >= end || is_boundary(text, settings_, case_split, true)) {
          finish(frame, true, nullptr, 0);
          break;
        }
        // Whatever follows the vowel begins the next syllable, if it can.
        frame.stage = kAfterLookAhead;
        if (!known(frame.vowel_end, false)) push(frame.vowel_end, false);
        break;
      }
      case kAfterLookAhead:
        if (reading(frame.vowel_end, false).ok) {
          finish(frame, true, nullptr, 0);
          break;
        }
        frame.stage = kTryFinal;
        frame.final_try = 0;
        break;
      case kTryFinal: {
        bool settled = false;  // finished, or waiting for a look-ahead
        for (; frame.final_try < final_tries; ++frame.final_try) {
          int final_length = 0;
          const char* final = match_jamo(line_ + frame.vowel_end, finals[frame.final_try],
                                         final_length, case_split);
          if (final == nullptr) continue;
          const int after = frame.vowel_end + final_length;
          bool accepted =
              line_ + after >= end || is_boundary(line_ + after, settings_, case_split, false);
          if (!accepted) {
            if (!known(after, true)) {
              // The syllable after a final must begin with an initial consonant.
              frame.final = final;
              frame.final_length = static_cast<std::uint8_t>(final_length);
              frame.stage = kAfterFinalLookAhead;
              push(after, true);
              settled = true;
              break;
            }
            accepted = reading(after, true).ok;
          }
          if (accepted) {
            finish(frame, true, final, final_length);
            settled = true;
            break;
          }
        }
        if (!settled) finish(frame, false, nullptr, 0);
        break;
      }
      case kAfterFinalLookAhead:
        if (reading(frame.vowel_end + frame.final_length, true).ok) {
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
