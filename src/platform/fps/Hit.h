#pragma once
// One hit on a character as the damage model sees it: how much, from where, from whom.
#include "platform/engine/Math.h"

namespace fps {

class NpcAgent;

struct Hit {
    float damage = 0;                  // hit points taken, before a hit box's multiplier
    engine::Vec3 attackerPosition{0};  // world position of whoever dealt it
    bool fromPlayer = false;
    bool explosion = false;
    // The NPC that fired, when an NPC did; valid for the call that carries the hit.
    NpcAgent* attacker = nullptr;
};

// What a hit did to an NPC.
enum class HitResult {
    Ignored,  // the NPC was already dead (or nothing could take the hit)
    Hurt,     // it lost hit points and lives
    Killed,   // this hit took it to 0 hit points or below
};

}  // namespace fps
