#pragma once
// The world behind the main menu: the menu's camera circles slowly over one of the maps, high and
// looking down into it. The map (`map`, its root's name) is built into the menu scene by the scene
// tool (tools/make_gameplay_scene) from its file in assets/maps, its buildings and ground only:
// no soldiers, no sounds, nothing to walk on. The camera draws it cheaply: no shadows (its
// Camera's `shadows` off).
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace game {

class MenuBackdrop : public engine::Component {
  public:
    std::string map;                  // the root of the map behind the menu ("Sand City Map")
    engine::Vec3 centre{0, 0, 0};     // world point the camera circles and looks at
    float radius = 30;                // metres from the centre, over the ground
    float height = 14;                // metres above the centre
    float degreesPerSecond = 3;       // how fast it circles (game time)
    float startDegrees = 0;           // where it starts, about the centre (0: on the centre's -z side)

    void describe(engine::FieldVisitor& v) override;

  protected:
    void onStart() override;
    void onLateUpdate() override;

  private:
    void place(float degrees);
    float since_ = 0;  // seconds since the menu came up
};

}  // namespace game
