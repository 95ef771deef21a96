/*
 * Runs named component calls once their time has come. Each call lives in a reusable slot that is
 * linked into its owner's list, while a heap entry carries its due time. Cancelling frees the slot
 * but leaves the heap entry, which runDue() later recognises as stale by its order stamp and
 * drops.
 */
#include "platform/engine/Scheduler.h"

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/Sequence.h"

namespace engine {

void Scheduler::schedule(Component& owner, Name name, float delaySeconds, ScheduledOperation operation) {
    std::uint32_t id;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        slots_.emplace_back();
        id = static_cast<std::uint32_t>(slots_.size());
    }
    // Taken only after slots_ may have grown, since growth moves the slots.
    Call& c = slot(id);
    c.owner = &owner;
    c.name = name;
    c.order = nextOrder_++;
    c.operation = operation;
    c.live = true;
    c.prev = 0;
    c.next = owner.firstCall_;
    if (c.next) slot(c.next).prev = id;
    owner.firstCall_ = id;
    ++pending_;
    // A negative delay counts as 0.
    heap_.push_back(Due{now_ + static_cast<double>(std::max(0.f, delaySeconds)), c.order, id});
    std::push_heap(heap_.begin(), heap_.end(), later);
}

void Scheduler::release(std::uint32_t id) {
    Call& c = slot(id);
    if (c.prev)
        slot(c.prev).next = c.next;
    else
        c.owner->firstCall_ = c.next;
    if (c.next) slot(c.next).prev = c.prev;
    c.live = false;
    c.owner = nullptr;
    --pending_;
    free_.push_back(id);
}

void Scheduler::cancel(Component& owner, Name name) {
    for (std::uint32_t id = owner.firstCall_; id;) {
        const std::uint32_t next = slot(id).next;
        if (slot(id).name == name) release(id);
        id = next;
    }
}

void Scheduler::cancelAll(Component& owner) {
    while (owner.firstCall_) release(owner.firstCall_);
}

bool Scheduler::isScheduled(const Component& owner, Name name) const {
    for (std::uint32_t id = owner.firstCall_; id; id = slot(id).next)
        if (slot(id).name == name) return true;
    return false;
}

void Scheduler::runDue() {
    // Calls scheduled from here on get this order or a higher one. If it is 7, a call made with
    // delay 0 during the pass gets 7 or more and is set aside, so a call that reschedules itself
    // cannot keep the loop going.
    const std::uint64_t passStart = nextOrder_;
    const double limit = now_ + kTimeEpsilon;
    while (!heap_.empty() && heap_.front().due <= limit) {
        std::pop_heap(heap_.begin(), heap_.end(), later);
        const Due due = heap_.back();
        heap_.pop_back();
        if (due.order >= passStart) {
            deferred_.push_back(due);
            continue;
        }
        Call& c = slot(due.slot);
        if (!c.live || c.order != due.order) continue;
        // Out of the owner's list before it runs: a call is no longer scheduled while it runs.
        Component& owner = *c.owner;
        // Copied out first: the operation may schedule calls, which can reuse this slot or move
        // slots_.
        const ScheduledOperation operation = c.operation;
        release(due.slot);
        operation(owner);
    }
    for (const Due& due : deferred_) {
        heap_.push_back(due);
        std::push_heap(heap_.begin(), heap_.end(), later);
    }
    deferred_.clear();
}

}  // namespace engine
