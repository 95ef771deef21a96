// A map file from outside (assets/maps/NAME.json): any bytes give a plan or a SceneError naming
// the file and the place.
#include "FuzzSupport.h"
#include "game/maps/MapFile.h"
#include "platform/engine/scenefile/SceneFileLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        game::maps::parseMapPlan(engine::parseJsonDocument("Fuzz.json", fuzz::textOf(data, size)), "Fuzz.json");
    } catch (const engine::SceneError&) {
    }
    return 0;
}
