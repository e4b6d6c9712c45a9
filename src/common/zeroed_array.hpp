// Arrays that start as all-zero bytes without being written at start-up.
//
// The reader's and the scanner's per-position tables are large and mostly untouched on short
// lines; calloc hands out fresh pages that the system has already zeroed, so a run starts
// without writing them. Only for types whose all-zero bytes are their initial state.
#pragma once

#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

namespace zwvx {

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

template <typename T>
using ZeroedArray = std::unique_ptr<T[], FreeDeleter>;

template <typename T>
ZeroedArray<T> make_zeroed_array(std::size_t count) {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
  void* memory = std::calloc(count, sizeof(T));
  if (memory == nullptr) throw std::bad_alloc();
  return ZeroedArray<T>(static_cast<T*>(memory));
}

}  // namespace zwvx
