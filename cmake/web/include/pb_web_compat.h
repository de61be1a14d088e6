// Included ahead of every file of the web build: what emscripten 3.1.6's libc++ 13 lacks
// of C++20 and the game uses.
#pragma once
#ifdef __cplusplus
#include <bit>
#include <type_traits>

#if !defined(__cpp_lib_bit_cast)
namespace std {
// std::bit_cast, from the compiler's own built-in.
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
#endif
