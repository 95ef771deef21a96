#include "platform/engine/Scheduler.h"

#include <algorithm>

#include "platform/engine/Sequence.h"

namespace engine {

void Scheduler::schedule(Component& owner, Name name, float delaySeconds, std::function<void()> call) {
    calls_.push_back(Call{&owner, name, now_ + static_cast<double>(std::max(0.f, delaySeconds)), nextOrder_++,
                          std::move(call)});
}

void Scheduler::cancel(const Component& owner, Name name) {
    std::erase_if(calls_, [&](const Call& c) { return c.owner == &owner && c.name == name; });
    for (auto& c : running_)
        if (c.owner == &owner && c.name == name) c.call = nullptr;
}

void Scheduler::cancelAll(const Component& owner) {
    std::erase_if(calls_, [&](const Call& c) { return c.owner == &owner; });
    for (auto& c : running_)
        if (c.owner == &owner) c.call = nullptr;
}

bool Scheduler::isScheduled(const Component& owner, Name name) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Call& c) { return c.owner == &owner && c.name == name; });
}

void Scheduler::runDue() {
    if (calls_.empty()) return;
    // Take the due calls out first, so that calls scheduled or cancelled by a
    // running call do not disturb the walk.
    auto firstNotDue = std::stable_partition(calls_.begin(), calls_.end(),
                                             [&](const Call& c) { return c.due <= now_ + kTimeEpsilon; });
    running_.assign(std::make_move_iterator(calls_.begin()), std::make_move_iterator(firstNotDue));
    calls_.erase(calls_.begin(), firstNotDue);
    std::sort(running_.begin(), running_.end(), [](const Call& a, const Call& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (std::size_t i = 0; i < running_.size(); ++i) {
        if (!running_[i].call) continue;
        auto call = std::move(running_[i].call);
        running_[i].call = nullptr;
        call();
    }
    running_.clear();
}

}  // namespace engine
