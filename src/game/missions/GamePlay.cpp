/*
 * Runs one kill-count level per scene load. Creation writes the missing keys, start activates the
 * level saved in "Level" and zeroes the kill count, and every frame copies the count to the canvas
 * and checks it against the target. The next button raises "Level" and reloads the scene, so
 * progress passes between levels only through the preferences.
 */
#include "game/missions/GamePlay.h"

#include <string>

#include "game/common/SavedKeys.h"
#include "game/common/SceneNames.h"
#include "game/missions/KillTarget.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/ui/Text.h"

namespace game {
namespace {
// Gives nullptr when the panel, the child or its text is missing, so callers need one check.
engine::Text* textOf(const engine::SceneObject* panel, std::size_t index) {
    const engine::SceneObject* o = panel ? panel->child(index) : nullptr;
    return o ? o->getComponent<engine::Text>() : nullptr;
}
}  // namespace

void GamePlay::describe(engine::FieldVisitor& v) {
    v.field("Levels", Levels);
    v.field("KillCanvas", KillCanvas);
    v.field("MissionCompletedPanel", MissionCompletedPanel);
}

void GamePlay::onCreate() {
    engine::Prefs& prefs = engine().prefs();
    createIfMissing(prefs, keys::kLevel);
    createIfMissing(prefs, keys::kKillCount);
}

void GamePlay::onStart() {
    engine::Prefs& prefs = engine().prefs();
    // "Level" only grows here; past the list the last level is played, as in the gameplay scene.
    const int count = static_cast<int>(Levels.size());
    int level = get(prefs, keys::kLevel);
    // With 5 levels, a saved 5 plays index 4, and so does a saved -1; the stored key keeps its
    // value.
    if (count > 0 && (level < 0 || level >= count)) {
        engine().log().write("GamePlay: saved level " + std::to_string(level) +
                             " lies outside Levels (0 to " + std::to_string(count - 1) + "); playing level " +
                             std::to_string(count - 1));
        level = count - 1;
    }
    if (count > 0)
        if (engine::SceneObject* o = Levels[level].get()) o->setActive(true);
    KillCanvas = engine().findTagged(kKillCanvasTag);
    set(prefs, keys::kKillCount, 0);
}

void GamePlay::onUpdate() {
    const engine::SceneObject* canvas = KillCanvas.get();
    const engine::SceneObject* panel = canvas ? canvas->child(0) : nullptr;
    engine::Text* count = textOf(panel, 0);
    const engine::Text* target = textOf(panel, 1);
    if (!count || !target) return;
    count->text = std::to_string(get(engine().prefs(), keys::kKillCount));
    // The target is the label's own text, so the scene sets the goal. Nothing latches: the panel
    // is activated again each frame while the target is met.
    if (killTargetMet(get(engine().prefs(), keys::kKillCount), target->text))
        if (engine::SceneObject* done = MissionCompletedPanel.get()) done->setActive(true);
}

void GamePlay::NextButton() {
    // Stored before the load, because the reloaded scene's start reads it.
    add(engine().prefs(), keys::kLevel, 1);
    engine().loadScene(kGamePlayScene);
}

}  // namespace game
