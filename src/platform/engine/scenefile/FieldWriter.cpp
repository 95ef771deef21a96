#include "platform/engine/scenefile/FieldWriter.h"

#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/scenefile/ObjectPath.h"
#include "platform/engine/ui/ButtonBinding.h"

namespace engine {
namespace {

Json clipName(const AudioClipRef& clip) {
    return clip ? Json(clip->name()) : Json(nullptr);
}

}  // namespace

FieldWriter::FieldWriter(const FieldWriteContext& context, std::string_view only)
    : context_(context), only_(only) {}

Json FieldWriter::vec3(const Vec3& v) {
    return Json::array({jsonOfFloat(v.x), jsonOfFloat(v.y), jsonOfFloat(v.z)});
}

Json FieldWriter::object(const SceneObject* o) const {
    if (!o) return nullptr;
    if (context_.scene && o->scene() != context_.scene) return nullptr;
    if (context_.scopeRoot && o != context_.scopeRoot && !o->isChildOf(*context_.scopeRoot)) return nullptr;
    return objectPathOf(*o, context_.scopeRoot);
}

Json FieldWriter::component(const Component* c,
                            const std::function<Component*(const SceneObject&)>& firstOnObject) const {
    if (!c) return nullptr;
    Json path = object(&c->object());
    if (path.is_null()) return nullptr;
    // The bare path means "the first of the field's type there"; anything else names its type.
    if (firstOnObject(c->object()) == c) return path;
    const ComponentType* type = context_.registry->typeOf(*c);
    if (!type) return nullptr;
    return Json{{"object", std::move(path)}, {"component", type->name}};
}

void FieldWriter::field(std::string_view name, bool& value) {
    if (wanted(name)) put(name, value);
}
void FieldWriter::field(std::string_view name, int& value) {
    if (wanted(name)) put(name, value);
}
void FieldWriter::field(std::string_view name, float& value) {
    if (wanted(name)) put(name, jsonOfFloat(value));
}
void FieldWriter::field(std::string_view name, std::string& value) {
    if (wanted(name)) put(name, value);
}
void FieldWriter::field(std::string_view name, Vec2& value) {
    if (wanted(name)) put(name, Json::array({jsonOfFloat(value.x), jsonOfFloat(value.y)}));
}
void FieldWriter::field(std::string_view name, Vec3& value) {
    if (wanted(name)) put(name, vec3(value));
}
void FieldWriter::field(std::string_view name, Color& value) {
    if (wanted(name))
        put(name, Json::array({jsonOfFloat(value.r), jsonOfFloat(value.g), jsonOfFloat(value.b),
                               jsonOfFloat(value.a)}));
}
void FieldWriter::field(std::string_view name, Ref<SceneObject>& value) {
    if (wanted(name)) put(name, object(value.get()));
}
void FieldWriter::field(std::string_view name, AudioClipRef& value) {
    if (wanted(name)) put(name, clipName(value));
}
void FieldWriter::field(std::string_view name, std::vector<int>& value) {
    if (wanted(name)) put(name, value);
}
void FieldWriter::field(std::string_view name, std::vector<float>& value) {
    if (!wanted(name)) return;
    Json out = Json::array();
    for (float f : value) out.push_back(jsonOfFloat(f));
    put(name, std::move(out));
}
void FieldWriter::field(std::string_view name, std::vector<std::string>& value) {
    if (wanted(name)) put(name, value);
}
void FieldWriter::field(std::string_view name, std::vector<Vec3>& value) {
    if (!wanted(name)) return;
    Json out = Json::array();
    for (const Vec3& v : value) out.push_back(vec3(v));
    put(name, std::move(out));
}
void FieldWriter::field(std::string_view name, std::vector<Ref<SceneObject>>& value) {
    if (!wanted(name)) return;
    Json out = Json::array();
    for (const auto& r : value) out.push_back(object(r.get()));
    put(name, std::move(out));
}
void FieldWriter::field(std::string_view name, std::vector<AudioClipRef>& value) {
    if (!wanted(name)) return;
    Json out = Json::array();
    for (const auto& c : value) out.push_back(clipName(c));
    put(name, std::move(out));
}
void FieldWriter::field(std::string_view name, std::vector<ButtonBinding>& value) {
    if (!wanted(name)) return;
    Json out = Json::array();
    for (const ButtonBinding& b : value) {
        Json entry = Json::object();
        if (!b.targetByType) entry["target"] = object(b.target.get());  // left out: found when pressed
        entry["component"] = b.component;
        entry["operation"] = b.operation;
        if (b.hasArgument) entry["argument"] = b.argument;
        out.push_back(std::move(entry));
    }
    put(name, std::move(out));
}
void FieldWriter::componentRef(std::string_view name, ComponentRefAccess& ref) {
    if (wanted(name)) put(name, component(ref.get(), [&](const SceneObject& o) { return ref.findOn(o); }));
}
void FieldWriter::componentRefList(std::string_view name, ComponentRefListAccess& list) {
    if (!wanted(name)) return;
    Json out = Json::array();
    for (std::size_t i = 0; i < list.size(); ++i)
        out.push_back(component(list.get(i), [&](const SceneObject& o) { return list.findOn(o); }));
    put(name, std::move(out));
}

}  // namespace engine
