#pragma once
// What the package needs of the running mission, and how it finds it.
//
// The player character and the hit boxes take part in the mission's rules (a death raises mission
// failure unless a team deathmatch or survival handles it; a head shot shows the mission's icon and
// pays nothing in a team deathmatch). They ask the mission through this interface only.
//
// How the game plugs in: its mission controller implements `Mission`, and the game calls
// `setMissionFinder` when it registers its components, with a function that returns the
// controller of an engine's loaded gameplay scene (its class-wide instance) or nullptr. The package
// looks the mission up each time it needs it, never keeps it.
namespace engine {
class Engine;
}

namespace fps {

class Mission {
  public:
    virtual bool teamDeathmatchRunning() const = 0;
    virtual bool survivalRunning() const = 0;
    virtual void showHeadShotIcon() = 0;
    // The defeat banner shown when the player dies, hidden again when the failed panel opens.
    virtual void showDefeatBanner(bool shown) = 0;
    virtual void openFailedPanel() = 0;

  protected:
    ~Mission() = default;
};

using MissionFinder = Mission* (*)(engine::Engine&);

// Process-wide on purpose: which class is the mission is program code, the same for every engine;
// the mission itself is found in the engine asked about.
void setMissionFinder(MissionFinder finder);
// The mission of `engine`'s loaded gameplay scene, or nullptr (none loaded, or no finder set).
Mission* currentMission(engine::Engine& engine);

}  // namespace fps
