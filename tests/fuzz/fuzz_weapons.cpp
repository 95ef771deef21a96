// weapons.json from outside: any bytes give a table or a WeaponDataError naming the place.
#include "FuzzSupport.h"
#include "platform/fps/WeaponData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        fps::WeaponTable::fromText("weapons.json", fuzz::textOf(data, size));
    } catch (const fps::WeaponDataError&) {
    }
    return 0;
}
