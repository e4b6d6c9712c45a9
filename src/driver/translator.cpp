#include "driver/translator.hpp"

#include <cstring>

#include "common/text.hpp"

namespace zwvx {

Translator::Translator(OutputSink& out, OutputSink& err, const DebugFlags& debug)
    : out_(out), err_(err), debug_(debug), options_(settings_, state_, debug_, err_) {}

void Translator::make_engine() {
  // The one switch on the notation.
  switch (settings_.notation) {
    case Notation::kVx:
      engine_ = std::make_unique<EngineFor<Vx>>(settings_, state_, debug_, out_, err_);
      break;
    case Notation::kHangul:
      engine_ = std::make_unique<EngineFor<Hangul>>(settings_, state_, debug_, out_, err_);
      break;
    case Notation::kZw:
      engine_ = std::make_unique<EngineFor<Zw>>(settings_, state_, debug_, out_, err_);
      break;
  }
  if (write_pages_at_once_) engine_->write_pages_at_once();
}

const char* option_text(const char* line) {
  const char* p = skip_blanks(line);
  return p != nullptr && p[0] == '/' && p[1] == '/' ? p + 2 : nullptr;
}

Translator::Route Translator::route_of(const char* line) {
  const char* const option = option_text(line);
  if (option == nullptr) return settings_.translate != 0 ? Route::kTranslate : Route::kCopy;
  // An option line takes effect first; its own option then decides its routing.
  options_.parse_keyword(option);
  switch (settings_.pass_mode) {
    case kPassSelective:
      return is_consumed_option(option) ? Route::kDrop : Route::kCopy;
    case kPassAll:
      return Route::kCopy;
    default:
      return Route::kDrop;
  }
}

void Translator::handle_piece(const char* piece, std::size_t length, bool first, bool last) {
  if (first) route_ = route_of(piece);
  if (route_ != Route::kDrop) engine().scan_line(piece, length, route_ == Route::kTranslate, last);
}

char* Translator::handle_next_line(char* text, char* end) {
  ++state_.line_number;
  auto* feed = static_cast<char*>(std::memchr(text, '\n', static_cast<std::size_t>(end - text)));
  if (feed == nullptr) {
    *end = '\0';
    handle_line(text, static_cast<std::size_t>(end - text));
    return end;
  }
  // The line feed comes back once the line is handled, or fails: the text may be handled
  // again from other settings.
  *feed = '\0';
  struct Restore {
    char* feed;
    ~Restore() { *feed = '\n'; }
  } restore{feed};
  handle_line(text, static_cast<std::size_t>(feed - text));
  return feed + 1;
}

}  // namespace zwvx
