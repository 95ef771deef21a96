#include "platform/engine/Sequence.h"

#include <cxxabi.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <typeinfo>

#include "platform/engine/Component.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"

namespace engine {
namespace {

// Coroutine frames are small and short-lived; a free list per size class keeps
// a behaviour that restarts sequences every few tenths of a second off the heap.
// A class that runs dry grows by as many frames as it has (256 at first), in one
// block: the number of frames running at once creeps up over a long fight (a
// pair of sequences per frame of held fire, a crowd's turns), and each new
// height would otherwise cost an allocation in the middle of play. Sixteen soldiers
// shooting while auto-fire holds outgrew a first block of 64 in a deathmatch.
// Main thread only, like every sequence.
class FramePool {
  public:
    static constexpr std::size_t kGranule = 64;
    static constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are pooled
    static constexpr std::size_t kFirstBlock = 256;

    void* allocate(std::size_t size) {
        const std::size_t c = classOf(size);
        if (c >= kClasses) return ::operator new(size);
        if (!free_[c]) grow(c);
        FreeNode* node = free_[c];
        free_[c] = node->next;
        return node;
    }
    void release(void* p, std::size_t size) {
        const std::size_t c = classOf(size);
        if (c >= kClasses) return ::operator delete(p);
        auto* node = static_cast<FreeNode*>(p);
        node->next = free_[c];
        free_[c] = node;
    }
    ~FramePool() {
        for (Block* b = blocks_; b;) {
            Block* next = b->next;
            ::operator delete(b);
            b = next;
        }
    }

  private:
    struct FreeNode {
        FreeNode* next;
    };
    struct alignas(std::max_align_t) Block {
        Block* next;
    };
    static std::size_t classOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }
    void grow(std::size_t c) {
        const std::size_t frames = held_[c] ? held_[c] : kFirstBlock;
        const std::size_t frameSize = (c + 1) * kGranule;
        auto* block = static_cast<Block*>(::operator new(sizeof(Block) + frames * frameSize));
        block->next = blocks_;
        blocks_ = block;
        auto* first = reinterpret_cast<unsigned char*>(block + 1);
        for (std::size_t i = frames; i-- > 0;) {
            auto* node = reinterpret_cast<FreeNode*>(first + i * frameSize);
            node->next = free_[c];
            free_[c] = node;
        }
        held_[c] += frames;
    }
    FreeNode* free_[kClasses] = {};
    std::size_t held_[kClasses] = {};
    Block* blocks_ = nullptr;
};

// Per thread, not per engine: a coroutine frame is allocated before it knows its engine, and the
// pool holds only free memory, never state of a run.
FramePool& framePool() {
    static thread_local FramePool pool;
    return pool;
}

}  // namespace

void* Sequence::promise_type::operator new(std::size_t size) {
    return framePool().allocate(size);
}
void Sequence::promise_type::operator delete(void* p, std::size_t size) noexcept {
    framePool().release(p, size);
}

void Sequence::promise_type::unhandled_exception() {
    // A sequence that throws is a programming error; say which and stop it.
    std::string what;
    try {
        // Rethrows the exception being handled so that the clauses below can tell its type.
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "an exception of unknown type";
    }
    if (runner)
        runner->reportThrow(*this, what);
    else
        std::fprintf(stderr, "a sequence threw: %s\n", what.c_str());
    // Makes resume() hand the sequence to finish() once control returns there.
    stopped = true;
}

void SequenceRunner::reportThrow(const Sequence::promise_type& p, std::string_view what) const {
    std::string owner = "a component";
    if (p.owner) {
        int status = 0;
        char* type = abi::__cxa_demangle(typeid(*p.owner).name(), nullptr, nullptr, &status);
        owner = status == 0 && type ? type : typeid(*p.owner).name();
        std::free(type);
        if (p.owner->isAttached()) owner += " on '" + p.owner->object().path() + "'";
    }
    const std::string name = p.name.text().empty() ? std::string("(unnamed)") : std::string(p.name.text());
    const std::string message =
        "sequence '" + name + "' of " + owner + " threw: " + std::string(what) + "; it is stopped";
    if (log_)
        log_->error(message);
    else
        std::fprintf(stderr, "%s\n", message.c_str());
}

Sequence::promise_type::TimedAwaiter Sequence::promise_type::await_transform(Wait w) {
    wait = WaitKind::Seconds;
    // An absolute time: at 10.0 a wait of 0.5 sets 10.5, which resumeDue() compares with the
    // clock.
    wakeTime = (runner ? runner->now_ : 0) + static_cast<double>(w.seconds);
    return TimedAwaiter{*this};
}

Sequence::promise_type::TimedAwaiter Sequence::promise_type::await_transform(NextFrame) {
    wait = WaitKind::Frame;
    wakeFrame = (runner ? runner->frame_ : 0) + 1;
    return TimedAwaiter{*this};
}

Sequence& Sequence::operator=(Sequence&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Sequence::~Sequence() {
    if (handle_) handle_.destroy();
}

bool SequenceHandle::await_ready() const noexcept {
    // An empty handle does not suspend the waiter. start() returns one for a sequence that ended
    // during its first run.
    if (!handle_) return true;
    const auto& p = handle_.promise();
    return handle_.done() || p.stopped || p.wait == Sequence::WaitKind::Done;
}

void SequenceHandle::await_suspend(Sequence::Handle waiting) const noexcept {
    // Both directions are linked so that whichever side goes first can clear the other's pointer.
    // WaitKind::Child is not due in resumeDue(): the parent goes on through finish() or
    // requestStop().
    handle_.promise().parent = waiting;
    waiting.promise().child = handle_;
    waiting.promise().wait = Sequence::WaitKind::Child;
}

SequenceRunner::~SequenceRunner() {
    for (auto h : active_) h.destroy();
}

SequenceHandle SequenceRunner::start(Component& owner, Name name, Sequence sequence) {
    Sequence::Handle h = sequence.release();
    if (!h) return {};
    auto& p = h.promise();
    p.runner = this;
    p.owner = &owner;
    p.name = name;
    p.id = nextId_++;
    if (Sequence::Handle first = owner.firstSequence_) {
        first.promise().ownerPrev = h;
        p.ownerNext = first;
    }
    owner.firstSequence_ = h;
    // Listed before the first run, so collect() finds the frame even if it ends at once.
    active_.push_back(h);
    resume(h);
    // The frame of an ended sequence is due to be destroyed, so the caller gets no pointer to it,
    // only the id.
    if (h.done() || p.stopped) return SequenceHandle{{}, p.id};
    return SequenceHandle{h, p.id};
}

void SequenceRunner::resume(Sequence::Handle h) {
    auto& p = h.promise();
    if (p.stopped || h.done()) return;
    p.wait = Sequence::WaitKind::Started;
    // While this is set, a stop request only marks the frame, and collect() leaves it alone.
    p.running = true;
    h.resume();
    p.running = false;
    if (h.done() || p.stopped) finish(h);
}

// A sequence ended or was stopped: whoever waited on it goes on.
void SequenceRunner::finish(Sequence::Handle h) {
    auto& p = h.promise();
    if (p.wait == Sequence::WaitKind::Done) return;
    p.wait = Sequence::WaitKind::Done;
    unlinkFromOwner(h);
    p.stopped = true;
    dirty_ = true;
    detachChild(p);
    Sequence::Handle parent = p.parent;
    p.parent = {};
    if (!parent) return;
    auto& pp = parent.promise();
    pp.child = {};
    // The waiting parent continues at once, inside this call, and may in turn finish and wake its
    // own parent.
    if (!pp.stopped && pp.wait == Sequence::WaitKind::Child && !pp.running) resume(parent);
}

// The sequence `p` waited on must not point back at a frame about to go away.
void SequenceRunner::detachChild(Sequence::promise_type& p) {
    if (p.child) {
        p.child.promise().parent = {};
        p.child = {};
    }
}

// A stopped sequence leaves its owner's list at once: the owner may be freed
// before the frame is.
void SequenceRunner::unlinkFromOwner(Sequence::Handle h) {
    auto& p = h.promise();
    if (p.ownerPrev)
        p.ownerPrev.promise().ownerNext = p.ownerNext;
    else if (p.owner && p.owner->firstSequence_ == h)
        p.owner->firstSequence_ = p.ownerNext;
    if (p.ownerNext) p.ownerNext.promise().ownerPrev = p.ownerPrev;
    p.ownerPrev = p.ownerNext = {};
}

void SequenceRunner::requestStop(Sequence::Handle h) {
    auto& p = h.promise();
    if (p.stopped) return;
    unlinkFromOwner(h);
    p.stopped = true;
    dirty_ = true;
    detachChild(p);
    if (p.running) return;  // the frame is torn down once it suspends
    p.wait = Sequence::WaitKind::Done;
    // A parent waiting on a stopped sequence goes on in the next pass rather than
    // inside the caller's stop request.
    if (Sequence::Handle parent = p.parent) {
        p.parent = {};
        auto& pp = parent.promise();
        pp.child = {};
        if (!pp.stopped && pp.wait == Sequence::WaitKind::Child) {
            pp.wait = Sequence::WaitKind::Frame;
            // The current frame number makes the parent due at the next check: with frame_ at 12,
            // 12 >= 12 holds at once.
            pp.wakeFrame = frame_;
        }
    }
}

void SequenceRunner::stop(Component& owner, Name name) {
    for (Sequence::Handle h = owner.firstSequence_; h;) {
        Sequence::Handle next = h.promise().ownerNext;  // stopping unlinks h
        if (h.promise().name == name) requestStop(h);
        h = next;
    }
}

// Ends because requestStop() unlinks each head it is given.
void SequenceRunner::stopAll(Component& owner) {
    while (Sequence::Handle h = owner.firstSequence_) requestStop(h);
}

bool SequenceRunner::isRunning(const Component& owner, Name name) const {
    for (Sequence::Handle h = owner.firstSequence_; h; h = h.promise().ownerNext)
        if (h.promise().name == name && !h.promise().stopped && !h.done()) return true;
    return false;
}

std::size_t SequenceRunner::runningCount() const {
    return static_cast<std::size_t>(std::count_if(active_.begin(), active_.end(), [](Sequence::Handle h) {
        return !h.promise().stopped && !h.done();
    }));
}

void SequenceRunner::resumeDue() {
    // Sequences started during the pass are appended beyond this count; start() has already run
    // them once, so they wait for the next pass. Access is by index because the append may move
    // the array.
    const std::size_t count = active_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Sequence::Handle h = active_[i];
        auto& p = h.promise();
        if (p.stopped || h.done()) continue;
        // kTimeEpsilon lets a wait end when rounding leaves the clock just short of wakeTime.
        const bool due = (p.wait == Sequence::WaitKind::Seconds && now_ + kTimeEpsilon >= p.wakeTime) ||
                         (p.wait == Sequence::WaitKind::Frame && frame_ >= p.wakeFrame);
        if (due) resume(h);
    }
    collect();
}

// Destroys dead frames and closes the gaps in place, keeping the order of the rest. A stopped
// frame that is still running stays; finish() sets dirty_ again when it suspends, so a later call
// destroys it.
void SequenceRunner::collect() {
    if (!dirty_) return;
    dirty_ = false;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < active_.size(); ++i) {
        Sequence::Handle h = active_[i];
        auto& p = h.promise();
        if ((p.stopped || h.done()) && !p.running) {
            h.destroy();
        } else {
            active_[kept++] = h;
        }
    }
    active_.resize(kept);
}

}  // namespace engine
