#include "game/missions/ScriptedPlay.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <vector>

#include "game/npc/AI.h"
#include "platform/engine/Engine.h"
#include "platform/fps/HitBox.h"
#include "platform/fps/NpcDamage.h"
#include "platform/fps/PlayerCharacter.h"

namespace game {
namespace {

constexpr float kHeadShotDistance = 2;  // well inside the head-shot range
constexpr float kBodyShotDistance = 10;
constexpr int kPlayersFaction = 1;

// The NPC's head box (the one with a head-shot sound) when `head`, else one of its other boxes;
// nullptr when it has none of that kind.
fps::HitBox* boxToShoot(const fps::NpcDamage& npc, bool head) {
    std::vector<fps::HitBox*> boxes;
    npc.object().collectInTree(boxes);
    for (fps::HitBox* box : boxes)
        if (static_cast<bool>(box->headShotSound) == head) return box;
    return nullptr;
}

// A shot from `distance` units away, from the player's side when there is a player.
fps::Hit playerShot(const engine::Engine& e, engine::Vec3 at, float damage, float distance) {
    engine::Vec3 away{0, 0, -1};
    if (const fps::PlayerCharacter* player = e.findComponent<fps::PlayerCharacter>()) {
        const engine::Vec3 toPlayer = player->transform().position() - at;
        if (glm::length(toPlayer) > 1e-3f) away = glm::normalize(toPlayer);
    }
    return {.damage = damage, .attackerPosition = at + away * distance, .fromPlayer = true};
}

}  // namespace

std::string killNpcs(engine::Engine& e, int count, bool headShots) {
    std::vector<fps::NpcDamage*> all, living;
    e.findComponents(all);
    for (fps::NpcDamage* npc : all)
        if (!npc->isDead()) living.push_back(npc);
    // The player shoots the other side first; friends only when no enemy is left.
    std::stable_partition(living.begin(), living.end(), [](const fps::NpcDamage* npc) {
        const AI* agent = npc->object().getComponent<AI>();
        return !agent || agent->factionNum != kPlayersFaction;
    });
    if (static_cast<int>(living.size()) < count)
        return "asked for " + std::to_string(count) + " NPCs, the active level has " +
               std::to_string(living.size()) + " living";
    if (headShots)
        for (int i = 0; i < count; ++i)
            if (!boxToShoot(*living[i], true))
                return "NPC '" + living[i]->object().path() + "' has no head box";

    for (int i = 0; i < count; ++i) {
        fps::NpcDamage& npc = *living[i];
        fps::HitBox* box = boxToShoot(npc, headShots);
        const float multiplier = box && box->damageMultiplier > 0 ? box->damageMultiplier : 1;
        const float lethal = npc.hitPoints / multiplier + 1;
        const engine::Vec3 at = box ? box->transform().position() : npc.transform().position();
        const fps::Hit hit = playerShot(e, at, lethal, headShots ? kHeadShotDistance : kBodyShotDistance);
        if (box)
            box->applyHit(hit);
        else
            npc.applyDamage(
                {.damage = npc.hitPoints + 1, .attackerPosition = hit.attackerPosition, .fromPlayer = true});
    }
    return {};
}

std::string damagePlayer(engine::Engine& e, float amount) {
    fps::PlayerCharacter* player = e.findComponent<fps::PlayerCharacter>();
    if (!player) return "no active PlayerCharacter in the scene";
    player->applyDamage(amount);
    return {};
}

}  // namespace game
