/*
 * Ties each component type to its registered name and, for the two mission types with buttons,
 * ties operation names to member functions.
 */
#include "game/missions/MissionComponents.h"

#include "game/missions/GamePlay.h"
#include "game/missions/Gameplay1.h"
#include "game/missions/RangeRound.h"
#include "game/missions/SurvivalWaves.h"
#include "game/npc/AI.h"
#include "game/npc/NpcVoice.h"
#include "platform/engine/ComponentRegistry.h"

namespace game {

void registerMissionComponents(engine::ComponentRegistry& registry) {
    // Scene buttons bind these strings, not the C++ names: a method can be renamed freely, but a
    // changed string breaks its buttons.
    registry.add<Gameplay1>("Gameplay1")
        .op("PauseBtn", &Gameplay1::PauseBtn)
        .op("ResumeBtn", &Gameplay1::ResumeBtn)
        .op("NextButton", &Gameplay1::NextButton)
        .op("Restart", &Gameplay1::Restart)
        .op("HomeBtn", &Gameplay1::HomeBtn)
        .op("AutoFireOn", &Gameplay1::AutoFireOn)
        .op("AutoFireOff", &Gameplay1::AutoFireOff)
        .op("Fadeout", &Gameplay1::Fadeout);
    registry.add<SurvivalWaves>("SurvivalWaves");
    registry.add<RangeRound>("RangeRound");
    // The same operation name as in Gameplay1, bound here to this type's own method.
    registry.add<GamePlay>("GamePlay").op("NextButton", &GamePlay::NextButton);
    // The mission scenes place soldiers, so their agent type is registered with them.
    registry.add<AI>("AI");
    registry.add<NpcVoice>("NpcVoice");
}

}  // namespace game
