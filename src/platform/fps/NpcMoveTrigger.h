#pragma once
// A level's move trigger: a trigger volume on its object; when the player steps into it, each
// listed NPC is sent to `destination` (running when `runToPos`, and staying there as on a move
// order; walking there as its new home otherwise), and turned toward `faceTowards` when that is
// set. Dead or inactive NPCs are skipped. It fires on the first entry only unless `everyEntry`.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace fps {

class NpcMoveTrigger : public engine::Component {
  public:
    std::vector<engine::Ref<engine::SceneObject>> npcs;  // objects carrying an NPC agent
    engine::Ref<engine::SceneObject> destination;
    bool runToPos = true;
    engine::Ref<engine::SceneObject> faceTowards;  // none: no turn
    float rotationSpeed = 10;
    float turnTime = 2;  // seconds
    bool everyEntry = false;

    void describe(engine::FieldVisitor& v) override;

    // Sends the NPCs now, as the player's entry does (scene events, scripts).
    void sendNpcs();
    bool fired() const { return fired_; }

  protected:
    void onUpdate() override;

  private:
    bool playerInside_ = false;
    bool fired_ = false;
};

}  // namespace fps
