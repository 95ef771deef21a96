// Gameplay1: the in-level buttons, auto-fire, the fade back and the scene exits.
#include "game/common/SavedKeys.h"
#include "game/common/SceneNames.h"
#include "game/missions/Gameplay1.h"
#include "platform/engine/Engine.h"

namespace game {

// Over a result (or the banner that hands over to one) there is nothing to pause: the panel
// under it would open below the result, and its resume would run the game behind it.
void Gameplay1::PauseBtn() {
    if (resultShowing()) return;
    engine().clock().setTimeScale(0);
    show(PausePanel);
    setHudAlpha(0);
}

void Gameplay1::ResumeBtn() {
    show(PausePanel, false);
    if (resultShowing()) return;  // the result keeps the game frozen and the HUD hidden
    setHudAlpha(1);
    engine().clock().setTimeScale(1);
}

// A won mission already advanced the level key, so both replay "DeathMode 1" at the saved level.
void Gameplay1::NextButton() {
    startSequence("LoadAsyncrounsly", LoadAsyncrounsly());
}
void Gameplay1::Restart() {
    startSequence("LoadAsyncrounsly", LoadAsyncrounsly());
}
void Gameplay1::HomeBtn() {
    startSequence("LoadAsyncrounslyHome", LoadAsyncrounslyHome());
}

void Gameplay1::AutoFireOn() {
    set(engine().prefs(), keys::kAutoFire, 1);
}
// The player's choice outlasts the set-up's turn-on still due: off pressed in the first seconds
// stays off.
void Gameplay1::AutoFireOff() {
    cancelScheduled("AutoFireOn");
    set(engine().prefs(), keys::kAutoFire, 0);
}

void Gameplay1::Fadeout() {
    fadeTo(0, kFadeSeconds);
}

// The load goes on by itself and the engine switches scenes once it is done; a second press
// replaces Loadingoperation and the display follows the newer load.
engine::Sequence Gameplay1::LoadAsyncrounsly() {
    Loadingoperation = engine().loadSceneAsync(kDeathMode1Scene);
    co_await engine::NextFrame{};
}

engine::Sequence Gameplay1::LoadAsyncrounslyHome() {
    Loadingoperation = engine().loadSceneAsync(kMainMenuScene);
    co_await engine::NextFrame{};
}

}  // namespace game
