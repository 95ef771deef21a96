#pragma once
// Steps every enabled Animator once per frame by the game frame time, in the
// simulation phase (after timed sequences, before late per-frame hooks), in the
// order they were enabled. Add one to an engine to have animators advance:
// `e.addSystem(std::make_unique<engine::AnimationSystem>());`.
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/System.h"

namespace engine {

class Animator;

class AnimationSystem final : public System {
  public:
    void simulate(Engine& engine) override;
    std::size_t animatorCount() const { return animators_.size(); }

  private:
    friend class Animator;
    void add(Animator& animator);
    void remove(const Animator& animator);

    struct Entry {
        const Animator* key;  // identity only, never dereferenced
        Ref<Animator> animator;
    };
    std::vector<Entry> animators_;
};

}  // namespace engine
