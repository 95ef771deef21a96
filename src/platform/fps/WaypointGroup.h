#pragma once
// A patrol route: an ordered list of waypoint objects that NPCs walk.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace fps {

class WaypointGroup : public engine::Component {
  public:
    std::vector<engine::Ref<engine::SceneObject>> waypoints;  // in walking order

    void describe(engine::FieldVisitor& v) override;
};

}  // namespace fps
