/*
 * Turns a saved integer into the look quality, refreshed from the prefs on each sampleInput and
 * read through LookSettings::of.
 */
#include "platform/engine/looks/LookQuality.h"

#include "platform/engine/Engine.h"

namespace engine {

// Checks the range before the cast: 2 gives High, while 3 or -1 gives the fallback.
LookQuality lookQualityFrom(int saved, LookQuality fallback) {
    if (saved < static_cast<int>(LookQuality::Low) || saved > static_cast<int>(LookQuality::High))
        return fallback;
    return static_cast<LookQuality>(saved);
}

LookSettings::LookSettings(IntKey key)
    : key_(key), quality_(lookQualityFrom(key.defaultValue, LookQuality::High)) {}

LookQuality LookSettings::of(const Engine& engine) {
    const LookSettings* settings = engine.system<LookSettings>();
    return settings ? settings->quality_ : LookQuality::High;
}

void LookSettings::sampleInput(Engine& engine) {
    // The key's default is range-checked too, so a default of 7 ends as High.
    const LookQuality fallback = lookQualityFrom(key_.defaultValue, LookQuality::High);
    const std::optional<PrefValue> saved = engine.prefs().value(key_.name);
    quality_ = saved ? lookQualityFrom(saved->asInt(), fallback) : fallback;
}

}  // namespace engine
