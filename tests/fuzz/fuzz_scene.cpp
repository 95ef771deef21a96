// A scene file from outside: any bytes are either a scene or a SceneError naming the place.
// Prefab instances resolve against the repository's own prefabs.
#include "FuzzSupport.h"
#include "platform/engine/scenefile/SceneFileLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const engine::SceneFileLoader loader(DEATHMODE_SOURCE_DIR "/assets",
                                                fuzz::gameEngine().components(),
                                                [](std::string_view) { return engine::AudioClipRef(); });
    struct NoProgress final : engine::ProgressReporter {
        void report(float) override {}
    } progress;
    try {
        loader.parseScene("Fuzz", "Fuzz.json", fuzz::textOf(data, size), progress);
    } catch (const engine::SceneError&) {
    }
    return 0;
}
