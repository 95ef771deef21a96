#pragma once
// A digest of the game state that a replay must reproduce: where the player and every active
// NPC stand and how many hit points each has, the saved keys, and how many draws the random
// stream has given. Each object gets a digest of its own, so a replay that went another way can
// name the first object that differs, not only the frame.
//
// Taken between frames or in the input phase, on the main thread. Allocates (names, the list):
// it runs every few seconds of a recorded run, never in every frame.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace app {

struct ObjectDigest {
    std::string name;  // the object's path; "saved keys" and "random stream" for those two
    std::uint32_t digest = 0;
    std::string state;  // what was hashed, readable ("at (1.00, 0.00, 3.00), 80 hit points")
};

struct StateDigest {
    // The player first, then the NPCs in scene order, then the saved keys and the random stream.
    std::vector<ObjectDigest> objects;

    // All the objects' names and digests as one number.
    std::uint64_t combined() const;
};

class StateHash {
  public:
    static constexpr const char* kSavedKeys = "saved keys";
    static constexpr const char* kRandomStream = "random stream";

    static StateDigest of(engine::Engine& engine);
};

}  // namespace app
