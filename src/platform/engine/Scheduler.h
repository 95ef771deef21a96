#pragma once
// Scheduled calls: a named operation of a component run once after N game
// seconds, cancellable and queryable by name. Calls scheduled while the due ones
// run wait for the next pass.
#include <functional>
#include <vector>

#include "platform/engine/Name.h"

namespace engine {

class Component;

class Scheduler {
  public:
    explicit Scheduler(const double& now) : now_(now) {}

    void schedule(Component& owner, Name name, float delaySeconds, std::function<void()> call);
    void cancel(const Component& owner, Name name);
    void cancelAll(const Component& owner);
    bool isScheduled(const Component& owner, Name name) const;
    std::size_t pendingCount() const { return calls_.size(); }

    void runDue();

  private:
    struct Call {
        Component* owner;
        Name name;
        double due;
        std::uint64_t order;
        std::function<void()> call;
    };
    const double& now_;
    std::vector<Call> calls_;
    std::vector<Call> running_;
    std::uint64_t nextOrder_ = 0;
};

}  // namespace engine
