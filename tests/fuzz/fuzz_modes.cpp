// modes.json from outside: any bytes give a table or a SceneError naming the file and the place.
#include "FuzzSupport.h"
#include "game/common/GameMode.h"
#include "platform/engine/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        game::ModeTable::fromText("modes.json", fuzz::textOf(data, size));
    } catch (const engine::SceneError&) {
    }
    return 0;
}
