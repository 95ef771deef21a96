/*
 * Holds the start-up scene at the consent panel until the saved value says yes, then loads the
 * main menu in the background. Creation and start read the same key: one opens the panel without
 * consent, the other starts the load with it. AcceptBtn joins the two paths by storing consent and
 * starting that same load. The sequence leaves its load in Loadingoperation, which onUpdate reads
 * each frame until it is done.
 */
#include "game/menus/Loading.h"

#include "game/common/GameSettings.h"
#include "game/common/LoadProgress.h"
#include "game/common/SavedKeys.h"
#include "game/common/SceneNames.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Settings.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace game {
namespace {
constexpr int kTargetFrameRate = 60;
constexpr int kConsented = 1;
}  // namespace

void Loading::describe(engine::FieldVisitor& v) {
    v.field("PrivacyPanel", PrivacyPanel);
    v.field("LoadingScreen", LoadingScreen);
    v.field("fillimage", fillimage);
    v.field("progrestext", progrestext);
}

void Loading::onCreate() {
    engine::Prefs& prefs = engine().prefs();
    createIfMissing(prefs, keys::kPrivacy);
    // Only 1 is consent. Any other value (a damaged or edited save) asks again: waiting
    // for a value that no button writes would leave the player on an empty screen.
    if (get(prefs, keys::kPrivacy) != kConsented)
        if (auto* panel = PrivacyPanel.get()) panel->setActive(true);
}

void Loading::onStart() {
    engine().app().setTargetFrameRate(kTargetFrameRate);
    if (get(engine().prefs(), keys::kPrivacy) == kConsented) showLoadingScreenAndLoad();
}

void Loading::onUpdate() {
    // Null until LoadAsyncrounsly has run, so frames spent on the consent panel draw no progress.
    if (Loadingoperation && !Loadingoperation->isDone())
        showLoadProgress(*Loadingoperation, fillimage.get(), progrestext.get());
}

void Loading::Privacy() {
    engine().app().openUrl(engine::Settings::of(engine()).get(settings::kPrivacyPolicyUrl));
}

void Loading::AcceptBtn() {
    set(engine().prefs(), keys::kPrivacy, kConsented);
    if (auto* panel = PrivacyPanel.get()) panel->setActive(false);
    showLoadingScreenAndLoad();
}

void Loading::showLoadingScreenAndLoad() {
    if (auto* screen = LoadingScreen.get()) screen->setActive(true);
    startSequence("LoadAsyncrounsly", LoadAsyncrounsly());
}

engine::Sequence Loading::LoadAsyncrounsly() {
    // Kept in the member, not in a local, because onUpdate still needs the load after this
    // sequence has ended.
    Loadingoperation = engine().loadSceneAsync(kMainMenuScene);
    co_await engine::NextFrame{};
}

}  // namespace game
