#include "app/replay/StateHash.h"

#include <cstdio>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/engine/Hash.h"
#include "platform/engine/Prefs.h"
#include "platform/fps/CameraRig.h"
#include "platform/fps/NpcAgent.h"
#include "platform/fps/NpcDamage.h"
#include "platform/fps/PlayerCharacter.h"

namespace app {
namespace {

// Digests are the engine's Fnv1a: the same on every platform and run, so a replay made by one
// build checks out in another. A text goes in after its length, so that two in a row never run
// into each other; numbers go in bit for bit (0.0 and -0.0 may lead to different results later).
void addText(engine::Fnv1a& h, std::string_view text) {
    h.add(static_cast<std::uint32_t>(text.size())).add(text);
}
// An object's digest: the hash's two halves folded into one word.
std::uint32_t folded(const engine::Fnv1a& h) {
    return static_cast<std::uint32_t>(h.value() ^ (h.value() >> 32));
}

// snprintf cuts the text at 159 characters, which shortens the description but does not touch the
// digest.
std::string format(const char* pattern, auto... values) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

ObjectDigest body(const engine::SceneObject& object, float hitPoints) {
    const engine::Vec3 p = object.transform().position();
    engine::Fnv1a h;
    h.add(p.x).add(p.y).add(p.z).add(hitPoints);
    return {object.path(), folded(h),
            format("at (%.3f, %.3f, %.3f), %g hit points", p.x, p.y, p.z, hitPoints)};
}

ObjectDigest savedKeys(const engine::Prefs& prefs) {
    engine::Fnv1a h;
    const std::vector<std::string> keys = prefs.keys();  // sorted: the same order on every run
    for (const std::string& key : keys) {
        const auto value = prefs.value(key);
        addText(h, key);
        h.add(static_cast<std::uint32_t>(value->type)).add(value->bits);
    }
    return {StateHash::kSavedKeys, folded(h), format("%zu keys", keys.size())};
}

}  // namespace

std::uint64_t StateDigest::combined() const {
    engine::Fnv1a h;
    for (const ObjectDigest& o : objects) {
        addText(h, o.name);
        h.add(o.digest);
    }
    return h.value();
}

StateDigest StateHash::of(engine::Engine& engine) {
    StateDigest state;
    if (engine::SceneObject* player = fps::CameraRig::findPlayer(engine))
        if (const auto* character = player->getComponent<fps::PlayerCharacter>())
            state.objects.push_back(body(*player, character->hitPoints));
    std::vector<fps::NpcAgent*> npcs;
    engine.findComponents(npcs);
    for (const fps::NpcAgent* npc : npcs) {
        const auto* damage = npc->object().getComponent<fps::NpcDamage>();
        state.objects.push_back(body(npc->object(), damage ? damage->hitPoints : 0.f));
    }
    state.objects.push_back(savedKeys(engine.prefs()));
    const std::uint64_t draws = engine.random().draws();
    engine::Fnv1a h;
    h.add(static_cast<std::uint32_t>(draws)).add(static_cast<std::uint32_t>(draws >> 32));
    state.objects.push_back(
        {kRandomStream, folded(h), format("%llu draws", static_cast<unsigned long long>(draws))});
    return state;
}

}  // namespace app
