#pragma once
// Delayed sequences: C++20 coroutines that a component starts and the world
// resumes on later frames.
//
//   Seq Player::Die() {
//     dead = true;
//     co_await waitSeconds(2);   // game time; paused while the time scale is 0
//     co_await nextFrame();      // the next frame, whatever the time scale
//     co_await endOfFrame();     // after this frame is drawn
//     co_await waitUntil([&] { return ready; });
//     co_await Fade();           // a nested sequence, run to its end
//   }
//
// A sequence starts at once and runs to its first wait. It ends when it
// returns, when stopped (by name or handle), when its object is deactivated
// or destroyed, and with its scene.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace zirna {

class Scheduler;
struct SeqRecord;

class Seq {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    SeqRecord* rec = nullptr;
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    Seq get_return_object() { return Seq(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };

  Seq() = default;
  explicit Seq(Handle h) : h_(h) {}
  Seq(Seq&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Seq& operator=(Seq&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Seq(const Seq&) = delete;
  Seq& operator=(const Seq&) = delete;
  ~Seq() {
    if (h_) h_.destroy();
  }

  bool valid() const { return static_cast<bool>(h_); }
  Handle release() { return std::exchange(h_, {}); }

  // Awaiting a sequence runs it inside the caller's sequence, to its end.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  template <class P>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
    h_.promise().rec = parent.promise().rec;
    h_.promise().continuation = parent;
    return h_;
  }
  void await_resume() {
    if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
  }

 private:
  Handle h_;
};

// A handle to a running sequence; reads as finished once it has ended.
struct SeqHandle {
  uint32_t index = 0;
  uint32_t gen = 0;
  explicit operator bool() const { return gen != 0; }
};

// Awaitables.
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Seq::Handle h) const;
  void await_resume() const noexcept {}
};
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Seq::Handle h) const;
  void await_resume() const noexcept {}
};
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Seq::Handle h) const;
  void await_resume() const noexcept {}
};

// Checked once a frame, in the sequence phase, until it holds.
struct UntilBase {
  virtual bool check() = 0;
  virtual ~UntilBase() = default;
  void suspendOn(Seq::Handle h);
};
template <class F>
struct WaitUntil : UntilBase {
  F f;
  explicit WaitUntil(F fn) : f(std::move(fn)) {}
  bool check() override { return f(); }
  bool await_ready() { return f(); }
  void await_suspend(Seq::Handle h) { suspendOn(h); }
  void await_resume() const noexcept {}
};

inline WaitSeconds waitSeconds(float s) { return WaitSeconds{s}; }
inline NextFrame nextFrame() { return {}; }
inline EndOfFrame endOfFrame() { return {}; }
template <class F>
WaitUntil<F> waitUntil(F f) {
  return WaitUntil<F>(std::move(f));
}

}  // namespace zirna
