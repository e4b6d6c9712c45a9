// The page's way into the library: one translation at a time, with bytes in and bytes out,
// through plain C functions that JavaScript calls on the module's memory. No exception
// reaches JavaScript: a refused option or any other failure is a message and a status.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "zwvx/zwvx.hpp"

namespace {

// The last translation's result, which the page reads before it asks for another.
zwvx::Result last;

// The options, each ended by a NUL, as the page passes them.
std::vector<std::string> split_options(const char* options, std::size_t length) {
  std::vector<std::string> list;
  std::string_view rest(options, length);
  while (!rest.empty()) {
    const std::size_t end = rest.find('\0');
    list.emplace_back(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return list;
}

}  // namespace

extern "C" {

// Translates the `length` bytes at `text` with the options, as the program translates its
// standard input; returns the exit status. Output and messages are read after it.
EMSCRIPTEN_KEEPALIVE int zwvx_page_translate(const char* text, std::size_t length,
                                             const char* options, std::size_t options_length) {
  last = {};
  try {
    last = zwvx::Converter(split_options(options, options_length))
               .translate(std::string_view(text, length));
  } catch (const zwvx::OptionError& error) {
    last.errors = error.what();
    last.status = error.status();
  } catch (const std::bad_alloc&) {
    last.output.clear();
    last.errors = "zwvx: out of memory: the text is too large for the page\n";
    last.status = 1;
  } catch (const std::exception& error) {
    last.output.clear();
    last.errors = std::string("zwvx: ") + error.what() + "\n";
    last.status = 1;
  }
  return last.status;
}

EMSCRIPTEN_KEEPALIVE const char* zwvx_page_output() {
  return last.output.data();
}
EMSCRIPTEN_KEEPALIVE std::size_t zwvx_page_output_length() {
  return last.output.size();
}
EMSCRIPTEN_KEEPALIVE const char* zwvx_page_errors() {
  return last.errors.data();
}
EMSCRIPTEN_KEEPALIVE std::size_t zwvx_page_errors_length() {
  return last.errors.size();
}

// Frees what the last translation holds, once the page has read it.
EMSCRIPTEN_KEEPALIVE void zwvx_page_release() {
  last = {};
}

}  // extern "C"
