// settings.json from outside: any bytes keep the defaults for what is wrong and say so.
#include "FuzzSupport.h"
#include "game/common/GameSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Settings settings;
    settings.loadText(fuzz::textOf(data, size), "settings.json", game::settings::kAll, nullptr);
    (void)settings.get(game::settings::kPrivacyPolicyUrl);
    (void)settings.get(game::settings::kAdIsTest);
    return 0;
}
