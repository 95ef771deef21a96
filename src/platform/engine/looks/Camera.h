#pragma once
// The view the scene is drawn from, as scene data: the renderer reads it and draws from the
// camera on the main camera's object (tagged kMainCameraTag); it looks along its object's +z,
// y up.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Roster.h"

namespace engine {

class Camera : public Component {
  public:
    float fieldOfView = 60;      // vertical, degrees, 1..179
    float nearClipPlane = 0.3f;  // world units, > 0
    float farClipPlane = 1000;   // world units, > near
    Color backgroundColor{0.47f, 0.62f, 0.78f, 1};
    // Fog blends shapes into the background colour between these distances;
    // fogEnd <= fogStart turns it off.
    float fogStart = 60;
    float fogEnd = 250;
    // Off: no sun's depth map is drawn for this view (a backdrop drawn cheaply); shapes are lit
    // as if nothing stood between them and the sun.
    bool shadows = true;

    void describe(FieldVisitor& v) override;

  protected:
    // Enabled cameras are on a roster, so finding the main one searches no scene.
    void onEnable() override;
    void onDisable() override;

  private:
    std::size_t rosterPlace_ = Roster<Camera>::kNotListed;
};

}  // namespace engine
