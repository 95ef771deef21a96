/*
 * Builds the JSON for the component fields the writer was asked for. Plain values become arrays,
 * names or numbers straight away, while an object reference turns into a path chosen by the scope
 * and scene of the context. Component references and button targets build on that same path. Null
 * stands for a reference that is empty or cannot be named. The results collect in one JSON object,
 * which put() fills in the order the component describes its fields.
 */
#include "platform/engine/scenefile/FieldWriter.h"

#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/scenefile/ObjectPath.h"
#include "platform/engine/ui/ButtonBinding.h"

namespace engine {

FieldWriter::FieldWriter(const FieldWriteContext& context, std::string_view only)
    : context_(context), only_(only) {}

Json FieldWriter::vec3(const Vec3& v) {
    return Json::array({jsonOfFloat(v.x), jsonOfFloat(v.y), jsonOfFloat(v.z)});
}

Json FieldWriter::object(const SceneObject* o) const {
    if (!o) return nullptr;
    if (context_.scene && o->scene() != context_.scene) return nullptr;
    // Out of a prefab's tree: from the scene's roots, as the loader reads "/..." paths.
    if (context_.scopeRoot && o != context_.scopeRoot && !o->isChildOf(*context_.scopeRoot))
        return "/" + objectPathOf(*o);
    return objectPathOf(*o, context_.scopeRoot);
}

Json FieldWriter::component(const Component* c,
                            const std::function<Component*(const SceneObject&)>& firstOnObject) const {
    if (!c) return nullptr;
    Json path = object(&c->object());
    // An object that object() writes as null has no path to hang a component on, so the whole
    // reference becomes null rather than an entry with a null object.
    if (path.is_null()) return nullptr;
    // The bare path means "the first of the field's type there"; anything else names its type.
    if (firstOnObject(c->object()) == c) return path;
    const ComponentType* type = context_.registry ? context_.registry->typeOf(*c) : nullptr;
    if (!type) return nullptr;
    return Json{{"object", std::move(path)}, {"component", type->name}};
}

Json FieldWriter::json(const Vec2& v) const {
    return Json::array({jsonOfFloat(v.x), jsonOfFloat(v.y)});
}
Json FieldWriter::json(const Color& v) const {
    return Json::array({jsonOfFloat(v.r), jsonOfFloat(v.g), jsonOfFloat(v.b), jsonOfFloat(v.a)});
}
Json FieldWriter::json(const LayerMask& v) const {
    Json names = Json::array();
    // Bits are walked from layer 0 up, so the list comes out in layer order: a mask of 5 (bits 0
    // and 2) gives two entries, layer 0 before layer 2.
    for (int layer = 0; layer < 32; ++layer) {
        if ((v.bits & (std::uint32_t{1} << layer)) == 0) continue;
        const std::string_view name = layerName(layer);
        if (name.empty())
            names.push_back(layer);
        else
            names.push_back(std::string(name));
    }
    return names;
}
Json FieldWriter::json(const AudioClipRef& clip) const {
    return clip ? Json(clip->name()) : Json(nullptr);
}
Json FieldWriter::json(const ButtonBinding& b) const {
    Json entry = Json::object();
    // With targetByType off the key is written even for an empty target, so the file tells the two
    // cases apart: null for no object, no key for a search.
    if (!b.targetByType) entry["target"] = object(b.target.get());  // left out: found when pressed
    entry["component"] = b.component;
    entry["operation"] = b.operation;
    if (b.hasArgument) entry["argument"] = b.argument;
    return entry;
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
