#pragma once
// The game logic of the app's test scenes: a button wins the "level" (a key, a
// panel, a frozen clock, a log line), another loads the next scene.
#include <string>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/ui/Text.h"

namespace app::test {

class ScenarioProbe : public engine::Component {
  public:
    engine::Ref<engine::SceneObject> panel;
    engine::Ref<engine::Text> score;
    int frames = 0;  // per-frame hooks seen, also while frozen

    void describe(engine::FieldVisitor& v) override {
        v.field("panel", panel);
        v.field("score", score);
        v.field("frames", frames);
    }
    void Win(int kills) {
        engine().prefs().setInt("Kills", kills);
        if (auto* p = panel.get()) p->setActive(true);
        if (auto* s = score.get()) s->text = std::to_string(kills);
        engine().clock().setTimeScale(0);
        engine().log().write("won with " + std::to_string(kills));
    }
    void NextLevel() {
        engine().clock().setTimeScale(1);
        engine().loadScene("Level");
    }

  protected:
    void onUpdate() override { ++frames; }
};

inline void registerScenarioProbe(engine::ComponentRegistry& registry) {
    registry.add<ScenarioProbe>("ScenarioProbe")
        .op("Win", &ScenarioProbe::Win)
        .op("NextLevel", &ScenarioProbe::NextLevel);
}

}  // namespace app::test
