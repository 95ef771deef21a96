#pragma once
// A pad that moves the player: a trigger volume on its object; when the player's capsule
// enters it, the player is put at `destination` (facing its yaw when `setYaw`), and the rig
// is told at once: its movingTime = now, and targetPos, tempLerpPos and camPos jump with the
// player, so the view arrives with him. teleport() does the same from code or a script.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace engine {
class Engine;
}

namespace fps {

class PlayerTeleporter : public engine::Component {
  public:
    engine::Ref<engine::SceneObject> destination;
    bool setYaw = true;  // the player faces the destination's yaw

    void describe(engine::FieldVisitor& v) override;

    // Moves the player at once to `position` (feet), facing `yaw` when given, and updates the
    // rig as a teleport does. False when the scene has no player.
    static bool teleportPlayer(engine::Engine& engine, const engine::Vec3& position, const float* yaw);

  protected:
    void onUpdate() override;

  private:
    bool playerInside_ = false;
};

}  // namespace fps
