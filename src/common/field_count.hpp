// The number of fields of an aggregate, counted at compile time: the most initialisers that
// a brace initialisation of it takes. A static_assert on it makes whoever adds a field to a
// record look at the places that must know every field.
#pragma once

#include <cstddef>

namespace zwvx {
namespace field_count_detail {

// Converts to any field's type.
struct AnyField {
  template <typename T>
  constexpr operator T() const noexcept;  // never called: only its type is asked
};

}  // namespace field_count_detail

template <typename T, typename... Fields>
constexpr std::size_t field_count() {
  using field_count_detail::AnyField;
  if constexpr (requires { T{Fields{}..., AnyField{}}; }) {
    return field_count<T, Fields..., AnyField>();
  } else {
    return sizeof...(Fields);
  }
}

}  // namespace zwvx
