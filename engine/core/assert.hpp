// Assertions for programmer errors: a broken precondition that no input or content can cause
// (an empty reference dereferenced, a child index out of range). Authoring faults and bad input
// are never asserted: they are logged and handled where they are found.
//
// PLINTH_ASSERT(condition) is on in the debug and sanitizer builds and off in release builds
// (the build sets PLINTH_ASSERTIONS; without it, NDEBUG decides). When on and the condition is
// false, it prints "file:line: assertion failed: condition" on stderr and aborts. When off, the
// condition is not evaluated.
#pragma once

#ifndef PLINTH_ASSERTIONS
#ifdef NDEBUG
#define PLINTH_ASSERTIONS 0
#else
#define PLINTH_ASSERTIONS 1
#endif
#endif

namespace engine::detail {
[[noreturn]] void assertion_failed(const char* condition, const char* file, int line) noexcept;
}  // namespace engine::detail

#if PLINTH_ASSERTIONS
#define PLINTH_ASSERT(condition)      \
  ((condition) ? static_cast<void>(0) \
               : ::engine::detail::assertion_failed(#condition, __FILE__, __LINE__))
#else
// Still compiled, so that an assertion cannot rot in release builds; never evaluated.
#define PLINTH_ASSERT(condition) (true ? static_cast<void>(0) : static_cast<void>(condition))
#endif
