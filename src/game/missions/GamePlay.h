#pragma once
// The kill-count controller of the small scene "GamePlay": one level list indexed by "Level",
// no rewards and no unlocking.
//
// The level's kill canvas (tagged "KillCanvas") holds one panel whose first child shows the kill
// count and whose second child holds the target. While the two read the same, the completed panel
// stays open. The next button plays the following level at once, without a loading display.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace game {

class GamePlay : public engine::Component {
  public:
    std::vector<engine::Ref<engine::SceneObject>> Levels;
    engine::Ref<engine::SceneObject> KillCanvas;  // found by tag when it starts
    engine::Ref<engine::SceneObject> MissionCompletedPanel;

    void describe(engine::FieldVisitor& v) override;

    void NextButton();

  protected:
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
};

}  // namespace game
