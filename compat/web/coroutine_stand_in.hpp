// The coroutine library types on the compiler's own builtins, for a C++ library that has only
// the pre-standard <experimental/coroutine> (the web build's libc++ 13). The web build's
// <coroutine> defines them in std; the tests also build them in another namespace beside the
// real library, and compare the two on the same coroutine frames.
//
// A frame begins with its resume and destroy entry points, as both clang and g++ lay it out;
// the builtins work on that layout, so a handle here drives frames that either compiler made.
#pragma once

#ifndef PLINTH_COROUTINE_NAMESPACE
#define PLINTH_COROUTINE_NAMESPACE std
#endif

#include <compare>
#include <cstddef>
#include <functional>
#include <memory>

namespace PLINTH_COROUTINE_NAMESPACE {

namespace coroutine_detail {
template <class R>
concept has_promise_type = requires {
  typename R::promise_type;
};
}  // namespace coroutine_detail

template <class R, class... Args>
struct coroutine_traits {};

template <coroutine_detail::has_promise_type R, class... Args>
struct coroutine_traits<R, Args...> {
  using promise_type = typename R::promise_type;
};

template <class Promise = void>
struct coroutine_handle;

template <>
struct coroutine_handle<void> {
  constexpr coroutine_handle() noexcept = default;
  constexpr coroutine_handle(std::nullptr_t) noexcept {}
  coroutine_handle& operator=(std::nullptr_t) noexcept {
    frame_ = nullptr;
    return *this;
  }

  constexpr void* address() const noexcept { return frame_; }
  static constexpr coroutine_handle from_address(void* frame) noexcept {
    coroutine_handle h;
    h.frame_ = frame;
    return h;
  }

  constexpr explicit operator bool() const noexcept { return frame_ != nullptr; }
  bool done() const { return __builtin_coro_done(frame_); }
  void operator()() const { resume(); }
  void resume() const { __builtin_coro_resume(frame_); }
  void destroy() const { __builtin_coro_destroy(frame_); }

 private:
  void* frame_ = nullptr;
};

constexpr bool operator==(coroutine_handle<> a, coroutine_handle<> b) noexcept {
  return a.address() == b.address();
}

// By address, as the standard orders them; std::less gives a total order on any pointers.
inline ::std::strong_ordering operator<=>(coroutine_handle<> a, coroutine_handle<> b) noexcept {
  if (::std::less<void*>{}(a.address(), b.address())) return ::std::strong_ordering::less;
  if (::std::less<void*>{}(b.address(), a.address())) return ::std::strong_ordering::greater;
  return ::std::strong_ordering::equal;
}

template <class Promise>
struct coroutine_handle {
  constexpr coroutine_handle() noexcept = default;
  constexpr coroutine_handle(std::nullptr_t) noexcept {}
  coroutine_handle& operator=(std::nullptr_t) noexcept {
    frame_ = nullptr;
    return *this;
  }

  static coroutine_handle from_promise(Promise& promise) {
    coroutine_handle h;
    h.frame_ = __builtin_coro_promise(::std::addressof(promise), alignof(Promise), true);
    return h;
  }
  constexpr void* address() const noexcept { return frame_; }
  static constexpr coroutine_handle from_address(void* frame) noexcept {
    coroutine_handle h;
    h.frame_ = frame;
    return h;
  }

  constexpr operator coroutine_handle<>() const noexcept {
    return coroutine_handle<>::from_address(frame_);
  }
  constexpr explicit operator bool() const noexcept { return frame_ != nullptr; }
  bool done() const { return __builtin_coro_done(frame_); }
  void operator()() const { resume(); }
  void resume() const { __builtin_coro_resume(frame_); }
  void destroy() const { __builtin_coro_destroy(frame_); }

  Promise& promise() const {
    return *static_cast<Promise*>(__builtin_coro_promise(frame_, alignof(Promise), false));
  }

 private:
  void* frame_ = nullptr;
};

struct noop_coroutine_promise {};

namespace coroutine_detail {
// A frame whose resume and destroy do nothing, for compilers without __builtin_coro_noop.
struct noop_frame {
  using entry = void (*)(noop_frame*);
  static void nothing(noop_frame*) {}
  entry resume = nothing;
  entry destroy = nothing;
  noop_coroutine_promise promise;
};
inline noop_frame the_noop_frame;
}  // namespace coroutine_detail

template <>
struct coroutine_handle<noop_coroutine_promise> {
  constexpr operator coroutine_handle<>() const noexcept {
    return coroutine_handle<>::from_address(frame_);
  }
  constexpr explicit operator bool() const noexcept { return true; }
  constexpr bool done() const noexcept { return false; }
  constexpr void operator()() const noexcept {}
  constexpr void resume() const noexcept {}
  constexpr void destroy() const noexcept {}
  noop_coroutine_promise& promise() const noexcept {
#if __has_builtin(__builtin_coro_noop)
    return *static_cast<noop_coroutine_promise*>(
        __builtin_coro_promise(frame_, alignof(noop_coroutine_promise), false));
#else
    return static_cast<coroutine_detail::noop_frame*>(frame_)->promise;
#endif
  }
  constexpr void* address() const noexcept {
    return frame_;
  }

 private:
  friend coroutine_handle noop_coroutine() noexcept;
  explicit coroutine_handle(void* frame) noexcept : frame_(frame) {}
  void* frame_;
};

using noop_coroutine_handle = coroutine_handle<noop_coroutine_promise>;

inline noop_coroutine_handle noop_coroutine() noexcept {
#if __has_builtin(__builtin_coro_noop)
  return noop_coroutine_handle(__builtin_coro_noop());
#else
  return noop_coroutine_handle(&coroutine_detail::the_noop_frame);
#endif
}

struct suspend_never {
  constexpr bool await_ready() const noexcept { return true; }
  constexpr void await_suspend(coroutine_handle<>) const noexcept {}
  constexpr void await_resume() const noexcept {}
};

struct suspend_always {
  constexpr bool await_ready() const noexcept { return false; }
  constexpr void await_suspend(coroutine_handle<>) const noexcept {}
  constexpr void await_resume() const noexcept {}
};

}  // namespace PLINTH_COROUTINE_NAMESPACE

template <class Promise>
struct std::hash<PLINTH_COROUTINE_NAMESPACE::coroutine_handle<Promise>> {
  std::size_t operator()(
      const PLINTH_COROUTINE_NAMESPACE::coroutine_handle<Promise>& h) const noexcept {
    return std::hash<void*>()(h.address());
  }
};
