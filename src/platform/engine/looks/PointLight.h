#pragma once
// A short reach of light from a point (a muzzle flash lighting the wall beside the gun, a lamp):
// it brightens lit surfaces within `range` of its object, falling to nothing at the edge. The
// renderer lights with the few lights nearest the camera (kMostLights) and only at the highest
// look quality; a light costs nothing while its object is inactive, as a flash is between shots.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Roster.h"

namespace engine {

class PointLight : public Component {
  public:
    static constexpr int kMostLights = 4;  // lit at once; the nearest to the camera win
    // Lights the roster has room for from the first: every soldier's flash of a big fight at once.
    static constexpr std::size_t kRosterRoom = 512;

    Color color{1, 0.8f, 0.5f, 1};
    float intensity = 1.5f;  // at the light's own position; 1 matches the sun on a face turned to it
    float range = 6;         // world units, > 0

    void describe(FieldVisitor& v) override;

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    std::size_t rosterPlace_ = Roster<PointLight>::kNotListed;
};

}  // namespace engine
