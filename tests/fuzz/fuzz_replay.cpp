// A replay file from outside: any bytes are either a replay or a ReplayError saying what is wrong.
// Bytes that start as a replay are read as a whole file; any others are packed as a file's body
// first (with a good checksum), so that mutations reach the body's reader and not only the
// checksum that guards it.
#include "FuzzSupport.h"
#include "app/replay/ReplayFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::textOf(data, size);
    try {
        if (bytes.starts_with("DMREPLAY"))
            app::decodeReplay(bytes, "fuzz.dmr");
        else
            app::decodeReplay(app::packReplayBody(bytes), "fuzz.dmr");
    } catch (const app::ReplayError&) {
    }
    return 0;
}
