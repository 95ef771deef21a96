// A prefab file from outside, instanced as the game spawns one at run time.
#include <unistd.h>

#include <fstream>

#include "FuzzSupport.h"
#include "platform/engine/scenefile/SceneFileLoader.h"
#include "support/TempFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const test::TempFolder assets("fuzz-prefab");
    assets.write("prefabs/Fuzz.json", fuzz::textOf(data, size));
    // A loader per input: it keeps the prefabs it has read.
    const engine::SceneFileLoader loader(assets.path(), fuzz::gameEngine().components(),
                                         [](std::string_view) { return engine::AudioClipRef(); });
    try {
        loader.instantiatePrefab("Fuzz");
    } catch (const engine::SceneError&) {
    }
    return 0;
}
