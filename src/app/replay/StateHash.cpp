/*
 * Boils the game state down to a list of named 32-bit digests, each with a readable text beside
 * it. StateHash::of gathers the entries in a fixed order, giving each a fresh Fnv, and
 * StateDigest::combined then folds the names and digests into one 64-bit number. Order is part of
 * that number: the same entries listed differently combine differently. The readable texts are
 * rounded and never hashed, so two states can read alike and still have different digests.
 */
#include "app/replay/StateHash.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/fps/CameraRig.h"
#include "platform/fps/NpcAgent.h"
#include "platform/fps/NpcDamage.h"
#include "platform/fps/PlayerCharacter.h"

namespace app {
namespace {

// FNV-1a: small, and the same on every platform and standard library (std::hash is neither).
class Fnv {
  public:
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) h_ = (h_ ^ p[i]) * 0x100000001b3ull;
    }
    void word(std::uint32_t w) { bytes(&w, sizeof w); }
    // Bit for bit: 0.0 and -0.0 differ, as they may lead to different results later.
    void number(float f) { word(std::bit_cast<std::uint32_t>(f)); }
    // The length goes in first so that neighbouring texts cannot run together: "ab" then "c"
    // hashes other bytes than "a" then "bc".
    void text(std::string_view s) {
        word(static_cast<std::uint32_t>(s.size()));
        bytes(s.data(), s.size());
    }
    std::uint64_t value() const { return h_; }
    // Mixes the upper half into the lower, so the 32-bit result depends on all 64 bits.
    std::uint32_t folded() const { return static_cast<std::uint32_t>(h_ ^ (h_ >> 32)); }

  private:
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

// snprintf cuts the text at 159 characters, which shortens the description but does not touch the
// digest.
std::string format(const char* pattern, auto... values) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

// Hashes the exact float bits while the text shows three decimals: x = 1.0001 and x = 1.0002 both
// read 1.000 yet differ in digest. Rotation is not included, so turning on the spot changes
// nothing here.
ObjectDigest body(const engine::SceneObject& object, float hitPoints) {
    const engine::Vec3 p = object.transform().position();
    Fnv h;
    h.number(p.x);
    h.number(p.y);
    h.number(p.z);
    h.number(hitPoints);
    return {object.path(), h.folded(), format("at (%.3f, %.3f, %.3f), %g hit points", p.x, p.y, p.z, hitPoints)};
}

ObjectDigest savedKeys(const engine::Prefs& prefs) {
    Fnv h;
    const std::vector<std::string> keys = prefs.keys();  // sorted: the same order on every run
    for (const std::string& key : keys) {
        const auto value = prefs.value(key);
        h.text(key);
        // The same 32 bits mean different values by type: 1.0f has the bits of the integer
        // 1065353216. Hashing the type keeps the two apart.
        h.word(static_cast<std::uint32_t>(value->type));
        h.word(value->bits);
    }
    return {StateHash::kSavedKeys, h.folded(), format("%zu keys", keys.size())};
}

}  // namespace

std::uint64_t StateDigest::combined() const {
    Fnv h;
    for (const ObjectDigest& o : objects) {
        h.text(o.name);
        h.word(o.digest);
    }
    return h.value();
}

StateDigest StateHash::of(engine::Engine& engine) {
    StateDigest state;
    // Without a player, or without its PlayerCharacter, there is no player entry and the list
    // starts with the first NPC.
    if (engine::SceneObject* player = fps::CameraRig::findPlayer(engine))
        if (const auto* character = player->getComponent<fps::PlayerCharacter>())
            state.objects.push_back(body(*player, character->hitPoints));
    std::vector<fps::NpcAgent*> npcs;
    engine.findComponents(npcs);
    for (const fps::NpcAgent* npc : npcs) {
        const auto* damage = npc->object().getComponent<fps::NpcDamage>();
        // An NPC without NpcDamage is listed with 0 hit points, just as one whose hit points have
        // run out.
        state.objects.push_back(body(npc->object(), damage ? damage->hitPoints : 0.f));
    }
    state.objects.push_back(savedKeys(engine.prefs()));
    const std::uint64_t draws = engine.random().draws();
    Fnv h;
    // The 64-bit count goes in as two words, low half first: 4294967301 draws become 5 and then 1.
    h.word(static_cast<std::uint32_t>(draws));
    h.word(static_cast<std::uint32_t>(draws >> 32));
    state.objects.push_back({kRandomStream, h.folded(), format("%llu draws", static_cast<unsigned long long>(draws))});
    return state;
}

}  // namespace app
