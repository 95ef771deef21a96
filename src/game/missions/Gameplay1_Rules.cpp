// Gameplay1: the per-frame rules of each mode and the mission outcome.
#include <string>
#include <string_view>

#include "game/common/GameMode.h"
#include "game/common/LoadProgress.h"
#include "game/common/SavedKeys.h"
#include "game/common/SceneNames.h"
#include "game/missions/Gameplay1.h"
#include "game/missions/KillTarget.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/WidgetGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "platform/fps/PlayerBody.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/fps/PlayerLook.h"
#include "platform/fps/WeaponController.h"

namespace game {
namespace {

constexpr int kEndlessReserveAmmo = 1000000000;
constexpr float kTakeDownHitPoints = 1.0f;  // a team-deathmatch player at or below this is taken down
constexpr float kRespawnHitPoints = 200.0f;
constexpr int kWinningScore = 30;
constexpr float kTdmResultDelay = 3;
constexpr float kVictoryBannerSeconds = 5;
constexpr float kDefeatBannerSeconds = 5;
constexpr float kHeadShotIconSeconds = 1;

void writeNumber(const engine::Ref<engine::Text>& text, int value) {
    if (engine::Text* t = text.get()) t->text = std::to_string(value);
}

}  // namespace

void Gameplay1::onUpdate() {
    keepReserveFull();
    showLoadProgress();
    // One hiding sequence at a time: it hides the icon 1 s after it appeared, and a frozen game
    // does not pile up a new one every frame.
    if (ownFlagSet(Headahoticon) && !isSequenceRunning("headShotdeactive"))
        startSequence("headShotdeactive", headShotdeactive());
    updateHudRoot();
    showAutoFireInForce();
    if (anyLevelParentActive()) applyKillTargetRules();
    if (ownFlagSet(TDM)) applyTeamDeathmatchRules();
    if (ownFlagSet(SurvivalMode)) applySurvivalRules();
    if (engine::Slider* bar = PlayerHealthBar.get())
        if (const fps::PlayerCharacter* p = player()) bar->setValue(p->hitPoints);
}

void Gameplay1::keepReserveFull() {
    if (!weapon_) weapon_ = engine().findComponent<fps::WeaponController>();
    if (fps::WeaponController* w = weapon_.get()) w->reserveAmmo = kEndlessReserveAmmo;
}

void Gameplay1::showLoadProgress() {
    if (Loadingoperation && !Loadingoperation->isDone())
        game::showLoadProgress(*Loadingoperation, fillimage.get(), progrestext.get());
}

void Gameplay1::updateHudRoot() {
    if (missionfailed) setHudAlpha(0);
    // The HUD root is the active object named "UI Canvas". Finding it walks the scene, so the
    // walk is skipped while the one found last still is that object.
    const engine::SceneObject* hud = UICanvas.get();
    if (!hud || !hud->activeInScene() || hud->name() != kHudRootName)
        UICanvas = engine().findObject(kHudRootName);
    // Once the mission's outcome is up, the HUD's buttons (pause, auto-fire) stop taking input:
    // the result's own buttons are the only way on.
    hud = UICanvas.get();
    if (engine::WidgetGroup* group = hud ? hud->getComponent<engine::WidgetGroup>() : nullptr)
        group->interactable = !resultShowing();
}

bool Gameplay1::resultShowing() const {
    return ownFlagSet(MissionCompletedPanel) || ownFlagSet(MissionFailedPanel) ||
           ownFlagSet(TdmResultPanel) || ownFlagSet(TdmWinTag) || ownFlagSet(TdmLoseTag);
}

// The switch only writes the key, and the player character turns it off and on by itself while
// it fires: the markers follow the key, so they always show the setting in force.
void Gameplay1::showAutoFireInForce() {
    const bool on = get(engine().prefs(), keys::kAutoFire) == 1;
    show(AutoFireOnMarker, on);
    show(AutoFireOffMarker, !on);
}

bool Gameplay1::anyLevelParentActive() const {
    return ownFlagSet(LevelParent) || ownFlagSet(TUnnelLevelParent) || ownFlagSet(ShipmentLevelParent);
}

void Gameplay1::applyKillTargetRules() {
    const engine::SceneObject* canvas = KillCanvas.get();
    const engine::SceneObject* first = canvas ? canvas->child(0) : nullptr;
    const engine::Text* targetText = first ? first->getComponent<engine::Text>() : nullptr;
    if (!targetText) return;  // a level without a kill canvas has no target to read

    engine::Prefs& prefs = engine().prefs();
    if (engine::Text* t = TotalEnemiestoKill.get()) t->text = targetText->text;
    const int kills = get(prefs, keys::kKillCount);
    writeNumber(KilledEnemies, kills);

    if (killTargetMet(kills, targetText->text) && !missioncomplete && Comppanel) {
        missioncomplete = true;
        celebrate();
    }
    if (missioncomplete) {
        if (const ModeInfo* mode = savedMode(engine())) advanceLevel(prefs, *mode);
        missioncomplete = false;
        Comppanel = false;
    }
}

void Gameplay1::applyTeamDeathmatchRules() {
    engine::Prefs& prefs = engine().prefs();
    show(TopLeftPanel, false);
    writeNumber(PlayerKillCounter, get(prefs, keys::kPlayerScore));
    writeNumber(EnemyKillCounter, get(prefs, keys::kEnemyScore));
    if (fps::PlayerCharacter* p = player(); p && p->hitPoints <= kTakeDownHitPoints) takeDownAndRespawn(*p);

    // The result call is scheduled once: while the score stands at 30 the frozen game would
    // otherwise queue another call every frame, none of which can run.
    const auto reachTheEnd = [&](const IntKey& score, const engine::Ref<engine::SceneObject>& banner,
                                 const engine::Ref<engine::SceneObject>& teamBanner) {
        if (get(prefs, score) < kWinningScore) return;
        if (get(prefs, score) > kWinningScore) set(prefs, score, kWinningScore);
        show(banner);
        if (!isScheduled("tdmResultpanel"))
            schedule("tdmResultpanel", kTdmResultDelay, &Gameplay1::tdmResultpanel);
        show(teamBanner);
    };
    reachTheEnd(keys::kPlayerScore, TdmWinTag, GreenTeamWinTag);
    reachTheEnd(keys::kEnemyScore, TdmLoseTag, RedTeamWinTag);
}

void Gameplay1::takeDownAndRespawn(fps::PlayerCharacter& p) {
    fadeTo(1, kFadeSeconds);
    add(engine().prefs(), keys::kEnemyScore, 1);
    p.respawn(kRespawnHitPoints);
    if (const engine::SceneObject* cam = TDMPlayerFpsCam.get())
        if (fps::PlayerLook* look = cam->getComponent<fps::PlayerLook>()) look->setEnabled(true);
    engine::SceneObject* body = Playerpos.get();
    const engine::SceneObject* spawn = TDMPlayerSpawnPoint.get();
    if (body && spawn) {
        // Put down at rest: a player taken down in a long fall out of the world would otherwise
        // arrive still falling and go through the ground.
        if (fps::PlayerBody* moving = body->getComponent<fps::PlayerBody>())
            moving->teleport(spawn->transform().position());
        else
            body->transform().setPosition(spawn->transform().position());
    }
    schedule("Fadeout", kFadeSeconds, &Gameplay1::Fadeout);
}

void Gameplay1::applySurvivalRules() {
    engine::Prefs& prefs = engine().prefs();
    for (std::size_t i = 0; i < otherCounter.size() && i < 4; ++i) show(otherCounter[i], i == 3);
    writeNumber(SurvivalKillCount, get(prefs, keys::kKillCount));
    if (const fps::PlayerCharacter* p = player(); p && p->hitPoints <= 0) {
        missioncomplete = true;
        // The completion panel closes the run: it says so, with the kills and the coins.
        if (engine::Text* title = ResultTitle.get()) title->text = survivalResultTitle;
        show(MissionCompletedPanel);
        engine().clock().setTimeScale(0);
        rewardStep();
    }
}

void Gameplay1::rewardStep() {
    engine::Prefs& prefs = engine().prefs();
    setHudAlpha(0);
    const int killReward = get(prefs, keys::kKillReward);
    const int headshotReward = get(prefs, keys::kHeadshotReward);
    writeNumber(ResultKills, get(prefs, keys::kKillCount));
    writeNumber(KillReward, killReward);
    writeNumber(Headshot, headshotReward);
    set(prefs, keys::kTotalreward, engine::saturatingSum(headshotReward, killReward));
    writeNumber(TotalReward, get(prefs, keys::kTotalreward));
    set(prefs, keys::kRewardCoin, get(prefs, keys::kTotalreward));
    if (countScore) {
        add(prefs, keys::kCoins, get(prefs, keys::kRewardCoin));
        countScore = false;
    }
}

void Gameplay1::celebrate() {
    show(TdmWinTag);
    startSequence("Missioncomplete", Missioncomplete());
    rewardStep();
}

void Gameplay1::completeMission() {
    if (missioncomplete || !Comppanel || resultShowing()) return;
    celebrate();
    if (const ModeInfo* mode = savedMode(engine())) advanceLevel(engine().prefs(), *mode);
    Comppanel = false;
}

void Gameplay1::failMission() {
    if (resultShowing()) return;
    Comppanel = false;  // the mission can no longer be won
    show(TdmLoseTag);
    startSequence("MissionFailed", MissionFailed());
}

engine::Sequence Gameplay1::MissionFailed() {
    co_await engine::Wait{kDefeatBannerSeconds};
    show(TdmLoseTag, false);
    show(MissionFailedPanel);
    engine().clock().setTimeScale(0);
}

engine::Sequence Gameplay1::Missioncomplete() {
    co_await engine::Wait{kVictoryBannerSeconds};
    show(TdmWinTag, false);
    show(MissionCompletedPanel);
    engine().clock().setTimeScale(0);
}

engine::Sequence Gameplay1::headShotdeactive() {
    co_await engine::Wait{kHeadShotIconSeconds};
    show(Headahoticon, false);
}

void Gameplay1::tdmResultpanel() {
    engine::Prefs& prefs = engine().prefs();
    show(TdmResultPanel);
    writeNumber(GreenTeamkil, get(prefs, keys::kPlayerScore));
    writeNumber(RedTeamkil, get(prefs, keys::kEnemyScore));
    setHudAlpha(0);
    engine().clock().setTimeScale(0);
}

void Gameplay1::setHudAlpha(float alpha) {
    const engine::SceneObject* hud = UICanvas.get();
    if (engine::WidgetGroup* group = hud ? hud->getComponent<engine::WidgetGroup>() : nullptr)
        group->alpha = alpha;
}

void Gameplay1::fadeTo(float alpha, float seconds) {
    stopSequence("FadeImage");
    startSequence("FadeImage", FadeImage(alpha, seconds));
}

// Cross-fades the fade image's alpha in game time, so a frozen game holds the fade.
engine::Sequence Gameplay1::FadeImage(float alpha, float seconds) {
    const engine::Image* image = fadeImage.get();
    if (!image) co_return;
    const float from = image->color.a;
    const double start = engine().clock().now();
    for (;;) {
        co_await engine::NextFrame{};
        engine::Image* current = fadeImage.get();
        if (!current) co_return;
        const double elapsed = engine().clock().now() - start + engine::kTimeEpsilon;
        const float t = seconds > 0 ? static_cast<float>(elapsed / seconds) : 1.f;
        current->setAlpha(engine::lerp(from, alpha, t));
        if (t >= 1) co_return;
    }
}

}  // namespace game
