#pragma once
// A component with a field of every kind the scene files know, and two bindable
// operations, for the scene-file and console tests.
#include <map>
#include <string>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/scenefile/FieldLoader.h"
#include "platform/engine/ui/ButtonBinding.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace engine::test {

class Probe : public Component {
  public:
    // The values skip 1, so a mood's number differs from its position in the list.
    enum class Mood { Calm = 0, Angry = 2 };

    bool flag = false;
    int count = 0;
    float speed = 1.5f;
    std::string label = "probe";
    Vec2 size{1, 2};
    Vec3 offset{0, 0, 0};
    Color tint{1, 1, 1, 1};
    Mood mood = Mood::Calm;
    LayerMask layers;
    Ref<SceneObject> target;
    AudioClipRef sound;
    std::vector<int> counts;
    std::vector<float> weights;
    std::vector<std::string> names;
    std::vector<Vec3> points;
    std::vector<Ref<SceneObject>> targets;
    std::vector<AudioClipRef> sounds;
    Ref<Text> caption;
    std::vector<Ref<Text>> captions;
    std::vector<ButtonBinding> onPoke;

    int pokes = 0;
    // Starts at -1 so that a call of Choose(0) can be told from no call at all.
    int chosen = -1;
    // Nothing here resets it, so a test should compare it with the value it had before.
    inline static int created = 0;  // onCreate calls, across all probes

    void describe(FieldVisitor& v) override {
        v.field("flag", flag);
        v.field("count", count);
        v.field("speed", speed);
        v.field("label", label);
        v.field("size", size);
        v.field("offset", offset);
        v.field("tint", tint);
        v.field("mood", mood);
        v.field("layers", layers);
        v.field("target", target);
        v.field("sound", sound);
        v.field("counts", counts);
        v.field("weights", weights);
        v.field("names", names);
        v.field("points", points);
        v.field("targets", targets);
        v.field("sounds", sounds);
        v.field("caption", caption);
        v.field("captions", captions);
        v.field("onPoke", onPoke);
    }
    void Poke() { ++pokes; }
    void Choose(int i) { chosen = i; }

  protected:
    void onCreate() override { ++created; }
};

inline void registerTestComponents(ComponentRegistry& registry) {
    registry.add<Probe>("Probe").op("Poke", &Probe::Poke).op("Choose", &Probe::Choose);
}

// The UI's component types and Probe in a table of their own, for loaders and writers that run
// without an engine.
inline ComponentRegistry testComponentTypes() {
    ComponentRegistry registry;
    registerUiComponents(registry);
    registerTestComponents(registry);
    return registry;
}

// Sounds for tests: a fixed set of silent clips, found by name.
inline ClipLookup testClips() {
    // Built once and shared, so a name gives the same clip object from every lookup. std::less<>
    // lets find() take the string_view without building a string.
    static const std::map<std::string, AudioClipRef, std::less<>> clips = {
        {"boom", AudioClip::silent("boom", 1.f)}, {"click", AudioClip::silent("click", 0.1f)}};
    return [](std::string_view name) -> AudioClipRef {
        auto it = clips.find(name);
        // An unknown name gives a null clip rather than an error.
        return it == clips.end() ? nullptr : it->second;
    };
}

}  // namespace engine::test
