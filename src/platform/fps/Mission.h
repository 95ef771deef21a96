#pragma once
// What the package needs of the running mission, and where it finds it.
//
// The player character and the hit boxes take part in the mission's rules: a death may fail the
// mission (the defeat banner, then the failed panel), a head shot shows the mission's icon and
// may pay coins. The package asks the mission these policy questions; which mode is played, and
// what its rules say, is the mission's business.
//
// How the game plugs in: its mission controller is a component deriving from `Mission`. Each
// engine keeps its own running mission in a slot: `currentMission` hands out the one stored
// there while it lives, else finds the first active Mission of the loaded scenes and stores
// it. Two engines in one process never see each other's mission, and a mission destroyed with
// its scene is never handed out. The package asks each time it needs the mission, never keeps it.
#include "platform/engine/Component.h"

namespace engine {
class Engine;
}

namespace fps {

class Mission : public engine::Component {
  public:
    // Policy, asked at the moment it applies.
    // Whether the player's death fails the mission: the player character then shows the defeat
    // banner and, 5 s of game time later, the failed panel. No in a mode that respawns the
    // player or closes the run with a result of its own.
    virtual bool playerDeathFailsMission() const = 0;
    // Whether a head-shot kill pays its coins into "HeadshotReward".
    virtual bool headShotsPay() const = 0;

    // The mission's screen.
    virtual void showHeadShotIcon() = 0;
    // The defeat banner shown when the player dies, hidden again when the failed panel opens.
    virtual void showDefeatBanner(bool shown) = 0;
    virtual void openFailedPanel() = 0;
};

// The running mission of `engine`'s loaded scenes, or nullptr when none is.
Mission* currentMission(engine::Engine& engine);

}  // namespace fps
