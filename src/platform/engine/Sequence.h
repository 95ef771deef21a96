#pragma once
// Timed sequences: C++20 coroutines owned by a component, resumed by the engine.
//
//   engine::Sequence AI::StandWatch() {
//       for (;;) {
//           co_await startSequence("AttackTarget", AttackTarget());  // until it ended
//           co_await engine::Wait{0.3f};                             // game seconds
//           co_await engine::NextFrame{};                            // next frame, any time scale
//       }
//   }
//
// Starting a sequence runs it at once up to its first wait. Waits in seconds
// count game time and hold while the time scale is 0; a one-frame wait resumes
// in the next frame whatever the time scale. Resuming allocates nothing; the
// coroutine frame itself comes from a small free-list pool.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <string_view>
#include <vector>

#include "platform/engine/Name.h"

namespace engine {

class Component;
class Log;
class SequenceRunner;

// Waits end when the clock is within this of their end, so that float frame
// times summing to a wait's length end it in that frame, not the next.
inline constexpr double kTimeEpsilon = 1e-5;

struct Wait {
    float seconds = 0;
};
struct NextFrame {};

class Sequence {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class WaitKind : std::uint8_t { Started, Seconds, Frame, Child, Done };

    struct promise_type {
        Sequence get_return_object() { return Sequence{Handle::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        // Awaiting a Wait or NextFrame inside a sequence.
        struct TimedAwaiter {
            promise_type& promise;
            bool await_ready() const noexcept { return false; }
            void await_suspend(Handle) const noexcept {}
            void await_resume() const noexcept {}
        };
        TimedAwaiter await_transform(Wait wait);
        TimedAwaiter await_transform(NextFrame);
        template <class Awaitable>
        Awaitable&& await_transform(Awaitable&& a) {
            return static_cast<Awaitable&&>(a);
        }

        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;

        SequenceRunner* runner = nullptr;
        Component* owner = nullptr;
        Name name;
        std::uint64_t id = 0;
        WaitKind wait = WaitKind::Started;
        double wakeTime = 0;
        long long wakeFrame = 0;
        Handle parent;  // waiting on this sequence to end
        Handle child;   // the sequence this one waits on
        // The owner's running sequences, linked through their frames, so that stopping
        // or asking about one owner's costs what that owner runs.
        Handle ownerPrev, ownerNext;
        bool stopped = false;  // asked to stop; the frame goes away once it is not running
        bool running = false;  // inside resume() right now
    };

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Sequence& operator=(Sequence&& other) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

  private:
    Handle handle_;
};

// What startSequence returns: await it at once to wait until the sequence ends.
class SequenceHandle {
  public:
    SequenceHandle() = default;
    SequenceHandle(Sequence::Handle h, std::uint64_t id) : handle_(h), id_(id) {}

    bool await_ready() const noexcept;
    void await_suspend(Sequence::Handle waiting) const noexcept;
    void await_resume() const noexcept {}
    std::uint64_t id() const { return id_; }

  private:
    Sequence::Handle handle_;  // null when the sequence already ended
    std::uint64_t id_ = 0;
};

// Owns every running sequence of one engine.
class SequenceRunner {
  public:
    // A sequence that throws is logged to `log` as an error (stderr without one) and stopped.
    // Room for kRunningKept sequences at once from the start: a crowd's count creeps up over a
    // long fight, and each new height would otherwise cost an allocation in the middle of play.
    static constexpr std::size_t kRunningKept = 1024;
    SequenceRunner(const double& now, const long long& frame, Log* log = nullptr)
        : now_(now), frame_(frame), log_(log) {
        active_.reserve(kRunningKept);
    }
    ~SequenceRunner();
    SequenceRunner(const SequenceRunner&) = delete;
    SequenceRunner& operator=(const SequenceRunner&) = delete;

    SequenceHandle start(Component& owner, Name name, Sequence sequence);
    void stop(Component& owner, Name name);
    void stopAll(Component& owner);
    bool isRunning(const Component& owner, Name name) const;
    std::size_t runningCount() const;

    // Resumes every sequence whose wait is over. Sequences started during the
    // pass are first looked at in the next pass.
    void resumeDue();

  private:
    friend struct Sequence::promise_type;
    friend class SequenceHandle;
    void resume(Sequence::Handle h);
    void finish(Sequence::Handle h);
    void requestStop(Sequence::Handle h);
    static void detachChild(Sequence::promise_type& p);
    static void unlinkFromOwner(Sequence::Handle h);
    void reportThrow(const Sequence::promise_type& p, std::string_view what) const;
    void collect();

    const double& now_;
    const long long& frame_;
    Log* log_;
    std::vector<Sequence::Handle> active_;
    std::uint64_t nextId_ = 1;
    bool dirty_ = false;
};

}  // namespace engine
