#pragma once
// Soldiers for the bot's tests: the player fixture's soldier in his side's uniform, which is
// how the bot tells friend from foe, registered as the level's NPCs.
#include "game/looks/SoldierModel.h"
#include "platform/fps/NpcRegistry.h"
#include "support/PlayerFixture.h"

namespace bottest {

inline engine::SceneObject& uniformedSoldier(engine::Scene& s, fps::NpcRegistry& registry, const char* name,
                                             engine::Vec3 feet, int faction = 2) {
    engine::SceneObject& o = playertest::soldier(s, name, feet, faction);
    o.addComponent<game::SoldierModel>();
    registry.add(*o.getComponent<fps::NpcAgent>());
    return o;
}

inline fps::NpcRegistry& npcManager(engine::Scene& s) {
    return s.createRoot("NPC Manager").addComponent<fps::NpcRegistry>();
}

}  // namespace bottest
