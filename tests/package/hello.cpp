// A program outside the tree, built against the installed library: standard input through
// a converter, in chunks, to standard output.
#include <cstdio>
#include <iostream>
#include <string>

#include <zwvx/zwvx.hpp>

int main(int argc, char** argv) {
  try {
    zwvx::Converter converter(std::vector<std::string>(argv + 1, argv + argc));
    char chunk[7];
    while (std::cin.read(chunk, sizeof chunk) || std::cin.gcount() > 0) {
      std::cout << converter.feed(std::string_view(chunk, std::cin.gcount()));
    }
    const zwvx::Result rest = converter.finish();
    std::cout << rest.output;
    std::cerr << rest.errors;
    return rest.status;
  } catch (const zwvx::OptionError& error) {
    std::cerr << error.what();
    return error.status();
  }
}
