/*
 * Keeps a reference to the player, looked up again whenever it is empty, and kills him below this
 * object's height.
 */
#include "platform/fps/KillFloor.h"

#include "platform/engine/Engine.h"
#include "platform/fps/CameraRig.h"
#include "platform/fps/PlayerCharacter.h"

namespace fps {

void KillFloor::onUpdate() {
    if (!player_)
        if (engine::SceneObject* found = CameraRig::findPlayer(engine())) player_ = found->getComponent<PlayerCharacter>();
    PlayerCharacter* player = player_.get();
    if (!player || player->isDead()) return;
    // The damage is whatever hit points he has left.
    if (player->transform().position().y < transform().position().y) player->applyDamage(player->hitPoints);
}

}  // namespace fps
