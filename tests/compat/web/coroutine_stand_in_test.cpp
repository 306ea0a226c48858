// The coroutine stand-in against the real library: natively, handles of both kinds drive the same
// frames that g++ made and must agree at every step; in the web build the stand-in is std itself,
// so the same cases prove that clang builds coroutines on it.
#include <gtest/gtest.h>

#include <coroutine>
#include <functional>
#include <string>
#include <vector>

#ifdef __EMSCRIPTEN__
namespace stand_in = std;
#else
#define PLINTH_COROUTINE_NAMESPACE stand_in
#include "compat/web/coroutine_stand_in.hpp"
#endif

namespace {

struct Steps {
  struct promise_type {
    std::vector<std::string>* log = nullptr;
    int value = 0;
    Steps get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() {}
  };
  std::coroutine_handle<promise_type> real;
};

struct Noted {
  std::vector<std::string>& log;
  ~Noted() { log.push_back("frame destroyed"); }
};

Steps two_steps(std::vector<std::string>& log) {
  Noted noted{log};
  log.push_back("step 1");
  co_await std::suspend_always{};
  log.push_back("step 2");
}

using Handle = stand_in::coroutine_handle<Steps::promise_type>;

TEST(CoroutineStandIn, DrivesAFrameAsTheRealHandleDoes) {
  std::vector<std::string> log;
  Steps s = two_steps(log);
  const Handle mine = Handle::from_address(s.real.address());
  EXPECT_EQ(mine.address(), s.real.address());
  EXPECT_TRUE(static_cast<bool>(mine));
  EXPECT_FALSE(mine.done());
  mine.resume();
  EXPECT_EQ(log, (std::vector<std::string>{"step 1"}));
  EXPECT_FALSE(mine.done());
  EXPECT_EQ(mine.done(), s.real.done());
  mine();
  EXPECT_TRUE(mine.done());
  EXPECT_EQ(mine.done(), s.real.done());
  // The body's locals end before its final suspend; the frame itself waits for destroy().
  EXPECT_EQ(log, (std::vector<std::string>{"step 1", "step 2", "frame destroyed"}));
  mine.destroy();
}

TEST(CoroutineStandIn, FindsThePromiseAndTheFrameFromEachOther) {
  std::vector<std::string> log;
  Steps s = two_steps(log);
  const Handle mine = Handle::from_address(s.real.address());
  EXPECT_EQ(&mine.promise(), &s.real.promise());
  mine.promise().value = 7;
  EXPECT_EQ(s.real.promise().value, 7);
  EXPECT_EQ(Handle::from_promise(s.real.promise()).address(), s.real.address());
  // A const handle still resumes and destroys: the handle is a pointer, not the frame.
  const stand_in::coroutine_handle<> erased = mine;
  EXPECT_EQ(erased.address(), s.real.address());
  erased.resume();
  erased.destroy();
  EXPECT_EQ(log, (std::vector<std::string>{"step 1", "frame destroyed"}));
}

TEST(CoroutineStandIn, EmptyHandlesCompareAndHashByAddress) {
  std::vector<std::string> log;
  Steps a = two_steps(log);
  Steps b = two_steps(log);
  const stand_in::coroutine_handle<> ha = Handle::from_address(a.real.address());
  const stand_in::coroutine_handle<> hb = Handle::from_address(b.real.address());
  stand_in::coroutine_handle<> empty;
  EXPECT_FALSE(static_cast<bool>(empty));
  EXPECT_EQ(empty, stand_in::coroutine_handle<>(nullptr));
  EXPECT_NE(ha, hb);
  EXPECT_EQ(ha, stand_in::coroutine_handle<>::from_address(a.real.address()));
  EXPECT_EQ(ha < hb, std::less<void*>{}(a.real.address(), b.real.address()));
  EXPECT_EQ((ha <=> ha), std::strong_ordering::equal);
  EXPECT_EQ(std::hash<stand_in::coroutine_handle<>>{}(ha), std::hash<void*>{}(a.real.address()));
  EXPECT_EQ(std::hash<stand_in::coroutine_handle<>>{}(ha),
            std::hash<std::coroutine_handle<>>{}(a.real));
  a.real.destroy();
  b.real.destroy();
}

TEST(CoroutineStandIn, TheNoopCoroutineIsNeverDoneAndDoesNothing) {
  const stand_in::noop_coroutine_handle noop = stand_in::noop_coroutine();
  EXPECT_TRUE(static_cast<bool>(noop));
  EXPECT_FALSE(noop.done());
  EXPECT_NE(noop.address(), nullptr);
  noop.resume();
  noop();
  noop.destroy();
  // Through the type-erased handle, resume and destroy enter the frame and must return at once.
  const stand_in::coroutine_handle<> erased = noop;
  EXPECT_FALSE(erased.done());
  erased.resume();
  (void)noop.promise();
}

// Symmetric transfer and the awaiters, on the compiler's own machinery.
struct Chain {
  struct promise_type {
    std::coroutine_handle<> next;
    Chain get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    auto final_suspend() noexcept {
      struct Transfer {
        std::coroutine_handle<> to;
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<>) noexcept {
          return to ? to : std::noop_coroutine();
        }
        void await_resume() noexcept {}
      };
      return Transfer{next};
    }
    void return_void() {}
    void unhandled_exception() {}
  };
  std::coroutine_handle<promise_type> handle;
};

Chain append(std::string& out, char c) {
  out += c;
  co_await std::suspend_never{};
}

TEST(CoroutineStandIn, FinalSuspendHandsOverToTheNextFrame) {
  std::string out;
  Chain second = append(out, 'b');
  Chain first = append(out, 'a');
  first.handle.promise().next = second.handle;
  first.handle.resume();
  EXPECT_EQ(out, "ab");
  EXPECT_TRUE(first.handle.done());
  EXPECT_TRUE(second.handle.done());
  first.handle.destroy();
  second.handle.destroy();
}

}  // namespace
