#pragma once
// The drawn view's zoom, on the main camera: its field of view narrows from `baseFieldOfView`
// to the gun's zoom field of view as the player aims (the aim component's blend). It joins the
// package's aim to the renderer's camera, which know nothing of each other.
#include "platform/engine/Component.h"

namespace engine {
class ComponentRegistry;
}

namespace app {

class ViewZoom : public engine::Component {
  public:
    float baseFieldOfView = 60;  // vertical, degrees, not aiming

    void describe(engine::FieldVisitor& v) override;

  protected:
    void onLateUpdate() override;
};

void registerAppComponents(engine::ComponentRegistry& registry);

}  // namespace app
