#pragma once
// The view the scene is drawn from. The renderer uses the camera on the active
// object tagged "MainCamera"; it looks along its object's +z, y up.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Roster.h"

namespace render {

class Camera : public engine::Component {
  public:
    float fieldOfView = 60;      // vertical, degrees, 1..179
    float nearClipPlane = 0.3f;  // world units, > 0
    float farClipPlane = 1000;   // world units, > near
    engine::Color backgroundColor{0.47f, 0.62f, 0.78f, 1};
    // Fog blends shapes into the background colour between these distances;
    // fogEnd <= fogStart turns it off.
    float fogStart = 60;
    float fogEnd = 250;

    void describe(engine::FieldVisitor& v) override;

  protected:
    // Enabled cameras are on a roster, so finding the main one searches no scene.
    void onEnable() override;
    void onDisable() override;

  private:
    std::size_t rosterPlace_ = engine::Roster<Camera>::kNotListed;
};

}  // namespace render
