#include "platform/engine/anim/AnimationSystem.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/anim/Animator.h"

namespace engine {

void AnimationSystem::simulate(Engine& engine) {
    const float seconds = engine.clock().frameTime();
    // Stepping calls no game code, so the list cannot change under the loop.
    for (const Entry& e : animators_)
        if (Animator* a = e.animator.get()) a->step(seconds);
}

void AnimationSystem::add(Animator& animator) {
    if (std::none_of(animators_.begin(), animators_.end(),
                     [&](const Entry& e) { return e.key == &animator; }))
        animators_.push_back({&animator, &animator});
}

void AnimationSystem::remove(const Animator& animator) {
    std::erase_if(animators_, [&](const Entry& e) { return e.key == &animator; });
}

}  // namespace engine
