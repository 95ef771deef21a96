#pragma once
// Scheduled calls: a named operation of a component run once after N game
// seconds, cancellable and queryable by name. Calls scheduled while the due ones
// run wait for the next pass.
//
// Due calls come off a binary heap, and each owner's calls are linked through
// their slots, so a frame costs the calls that fall due and cancelling costs what
// the owner has scheduled. Slots and heap are reused: no allocation per frame.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/engine/Name.h"

namespace engine {

class Component;

// A member operation of a component, `&Gameplay1::AutoFireOn`, held without allocation.
class ScheduledOperation {
  public:
    ScheduledOperation() = default;
    template <class T>
    static ScheduledOperation of(void (T::*operation)()) {
        static_assert(sizeof(operation) <= sizeof(storage_));
        ScheduledOperation s;
        std::memcpy(s.storage_, &operation, sizeof(operation));
        s.invoke_ = [](Component& owner, const unsigned char* storage) {
            void (T::*op)();
            std::memcpy(&op, storage, sizeof(op));
            (static_cast<T&>(owner).*op)();
        };
        return s;
    }
    void operator()(Component& owner) const { invoke_(owner, storage_); }

  private:
    void (*invoke_)(Component&, const unsigned char*) = nullptr;
    alignas(void*) unsigned char storage_[2 * sizeof(void*)] = {};
};

class Scheduler {
  public:
    explicit Scheduler(const double& now) : now_(now) {}

    void schedule(Component& owner, Name name, float delaySeconds, ScheduledOperation operation);
    void cancel(Component& owner, Name name);
    void cancelAll(Component& owner);
    bool isScheduled(const Component& owner, Name name) const;
    std::size_t pendingCount() const { return pending_; }

    void runDue();

  private:
    // Slot ids count from 1; 0 is "none".
    struct Call {
        Component* owner = nullptr;
        Name name;
        std::uint64_t order = 0;  // when it was scheduled; stamps its heap entry
        ScheduledOperation operation;
        std::uint32_t prev = 0, next = 0;  // the owner's other calls
        bool live = false;
    };
    // A heap entry whose slot was cancelled (or reused) is skipped when it comes up.
    struct Due {
        double due;
        std::uint64_t order;
        std::uint32_t slot;
    };
    static bool later(const Due& a, const Due& b) {
        return a.due != b.due ? a.due > b.due : a.order > b.order;
    }

    Call& slot(std::uint32_t id) { return slots_[id - 1]; }
    const Call& slot(std::uint32_t id) const { return slots_[id - 1]; }
    void release(std::uint32_t id);

    const double& now_;
    std::vector<Call> slots_;
    std::vector<std::uint32_t> free_;
    std::vector<Due> heap_;
    std::vector<Due> deferred_;  // scheduled during a pass, due at once
    std::uint64_t nextOrder_ = 0;
    std::size_t pending_ = 0;
};

}  // namespace engine
