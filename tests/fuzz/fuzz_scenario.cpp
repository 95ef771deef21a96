// A scenario script from outside: every line parses or is reported with its number.
#include "FuzzSupport.h"
#include "app/scenario/ScenarioScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        app::ScenarioScript::fromText("fuzz.txt", fuzz::textOf(data, size), fuzz::gameEngine());
    } catch (const app::ScenarioError&) {
    }
    return 0;
}
