/*
 * Turns live objects back into scene-file JSON by walking each tree from its root. An object that
 * the options report as a prefab instance is compared with a fresh tree of that prefab and shrinks
 * to its differences; other objects are written out in full with their components and children.
 * Values are compared as JSON, after rounding and path writing, so two values count as equal when
 * they would be written alike. Anything the format cannot express throws SceneError, and the
 * caller then gets no partial result.
 */
#include "platform/engine/scenefile/SceneFileWriter.h"

#include <cmath>
#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/engine/LayerNames.h"
#include "platform/engine/scenefile/ObjectPath.h"

namespace engine {
namespace {

// Euler angles come back from a quaternion with float noise (89.99999 for 90);
// rounding to 1e-4 degrees makes a written file read back to the same text.
Json roundedAngle(float degrees) {
    double d = std::round(static_cast<double>(degrees) * 1e4) / 1e4;
    // Rounding can land on a full turn: 359.99997 becomes 360, which is folded to 0 so that one
    // orientation has one spelling.
    if (d >= 360 || d == 0) d = std::fmod(d, 360.0) + 0.0;  // also turns -0 into 0
    return d;
}

// A layer without a name is written as its number, so it is not lost.
Json layerJson(int layer) {
    const std::string_view name = layerName(layer);
    if (name.empty()) return layer;
    return std::string(name);
}

Json transformKeys(const Transform& t) {
    const Vec3 euler = t.localEulerAngles();
    return Json{
        {"position", FieldWriter::vec3(t.localPosition())},
        {"rotation", Json::array({roundedAngle(euler.x), roundedAngle(euler.y), roundedAngle(euler.z)})},
        {"scale", FieldWriter::vec3(t.localScale())}};
}

// The object keys but the name (tag, layer, active, transform) where `object` differs from `base`.
void writePlacement(Json& node, const SceneObject& object, const SceneObject& base) {
    // For a plain object the base is a blank one; for a prefab instance it is the prefab's fresh
    // root. A key left out therefore means "as the base has it".
    if (object.tag() != base.tag()) node["tag"] = object.tag();
    if (object.layer() != base.layer()) node["layer"] = layerJson(object.layer());
    if (object.ownActive() != base.ownActive()) node["active"] = object.ownActive();
    // Comparing the written form keeps float noise out: 89.99999 and 90 degrees both come out as
    // 90, so no rotation is written. Both sides come from transformKeys, so every key looked up in
    // the second exists.
    const Json mine = transformKeys(object.transform());
    const Json theirs = transformKeys(base.transform());
    Json transform = Json::object();
    for (const auto& [key, value] : mine.items())
        if (value != theirs[key]) transform[key] = value;
    if (!transform.empty()) node["transform"] = std::move(transform);
}

// Passing a key as `only` asks for that one field; collectOverrides uses this to write a single
// changed value again in another context.
Json fieldsOf(const Component& c, const FieldWriteContext& context, std::string_view only = {}) {
    FieldWriter writer(context, only);
    const_cast<Component&>(c).describe(writer);  // describing reads the fields, it changes none
    return writer.fields();
}

class TreeWriter {
  public:
    TreeWriter(const FieldWriteContext& context, const SceneWriteOptions& options)
        : context_(context), options_(options) {}

    Json object(const SceneObject& object) const {
        // The prefab question comes before anything is written, because an instance takes a wholly
        // different form. Objects beneath an instance are compared by collectOverrides and are not
        // asked about here.
        if (options_.prefabOf) {
            PrefabSource source = options_.prefabOf(object);
            if (!source.name.empty()) return instance(object, source);
        }
        Json node = Json::object();
        node["name"] = object.name();
        writePlacement(node, object, blank_);
        if (!object.components().empty()) {
            Json components = Json::array();
            for (const auto& c : object.components()) {
                if (c->isDestroyed()) continue;
                const ComponentType& type = typeOf(*c, object);
                Json entry{{"type", type.name}};
                if (!c->enabled()) entry["enabled"] = false;
                Json fields = fieldsOf(*c, context_);
                // A newly created component is described in the same context, and fields with
                // equal values are dropped. The loop runs over the defaults while erasing from the
                // other object, so its iteration is not disturbed.
                if (options_.leaveOutDefaults) {
                    const Json defaults = fieldsOf(*type.create(), context_);
                    for (const auto& [key, value] : defaults.items())
                        if (fields.contains(key) && fields[key] == value) fields.erase(key);
                }
                if (!options_.leaveOutDefaults || !fields.empty()) entry["fields"] = std::move(fields);
                components.push_back(std::move(entry));
            }
            node["components"] = std::move(components);
        }
        if (!object.children().empty()) {
            Json children = Json::array();
            for (const auto& child : object.children())
                if (!child->isDestroyed()) children.push_back(this->object(*child));
            node["children"] = std::move(children);
        }
        return node;
    }

  private:
    const ComponentType& typeOf(const Component& c, const SceneObject& object) const {
        // Without a registry no type name can be found, so the first component that needs one
        // throws.
        const ComponentType* type = context_.registry ? context_.registry->typeOf(c) : nullptr;
        if (!type)
            throw SceneError("cannot describe '" + object.path() + "': a component of type " +
                             typeid(c).name() + " is not registered");
        return *type;
    }

    Json instance(const SceneObject& root, const PrefabSource& source) const {
        if (!source.fresh)
            throw SceneError("cannot describe '" + root.path() + "': no tree of prefab '" + source.name +
                             "'");
        Json node{{"prefab", source.name}, {"name", root.name()}};
        // The root's own tag, layer, active flag and transform go on the instance node itself,
        // which is why collectOverrides skips them for the root.
        writePlacement(node, root, *source.fresh);
        Json overrides = Json::array();
        collectOverrides(root, *source.fresh, root, *source.fresh, source.name, overrides);
        if (!overrides.empty()) node["overrides"] = std::move(overrides);
        return node;
    }

    // The fields where the instance's objects differ from the fresh tree's, object by object.
    void collectOverrides(const SceneObject& mine, const SceneObject& fresh, const SceneObject& root,
                          const SceneObject& freshRoot, const std::string& prefab, Json& out) const {
        const auto unlike = [&](const std::string& what) {
            return SceneError("cannot describe '" + mine.path() + "' as an instance of prefab '" + prefab +
                              "': " + what + " (a scene file overrides fields only)");
        };
        // Below the root there is no place to record a name or placement, so any difference there
        // ends the write.
        if (&mine != &root) {
            Json mineKeys = Json::object(), freshKeys = Json::object();
            writePlacement(mineKeys, mine, fresh);
            if (mine.name() != fresh.name() || !mineKeys.empty())
                throw unlike("its name or placement differs");
        }
        // Equal counts are needed before the loops below, which pair components and children by
        // index.
        if (mine.components().size() != fresh.components().size() ||
            mine.children().size() != fresh.children().size())
            throw unlike("its components or children differ");

        // Each tree writes paths from its own root, so a reference inside the instance reads the
        // same as its counterpart in the fresh tree and is not taken for a change.
        FieldWriteContext inPrefab = context_;
        inPrefab.scopeRoot = &root;
        FieldWriteContext inFresh = context_;
        inFresh.scopeRoot = &freshRoot;
        inFresh.scene = nullptr;
        for (std::size_t i = 0; i < mine.components().size(); ++i) {
            const Component& a = *mine.components()[i];
            const Component& b = *fresh.components()[i];
            if (typeid(a) != typeid(b)) throw unlike("its components differ");
            if (a.enabled() != b.enabled()) throw unlike("a component's enabled flag differs");
            const Json mineFields = fieldsOf(a, inPrefab);
            const Json freshFields = fieldsOf(b, inFresh);
            Json changed = Json::object();
            for (const auto& [key, value] : mineFields.items()) {
                // A reference out of the instance (a soldier's patrol route in its level) reads as
                // "/..." within it, unlike a fresh tree's, which cannot reach a scene.
                if (freshFields.contains(key) && freshFields[key] == value) continue;
                // An override's references are read from the scene, like the instance's own key.
                changed[key] = fieldsOf(a, context_, key)[key];
            }
            // An unchanged component needs no entry, and its type is not even looked up.
            if (changed.empty()) continue;
            const ComponentType& type = typeOf(a, mine);
            // An override names its component by type alone, so a changed component that findOn
            // does not return could not be addressed.
            if (type.findOn(mine) != &a) throw unlike("a second " + type.name + " on one object differs");
            Json entry = Json::object();
            // With no "object" key the entry means the instance's root; otherwise the path starts
            // below it, such as "Body/Gun".
            if (&mine != &root) entry["object"] = objectPathOf(mine, &root);
            entry["component"] = type.name;
            entry["fields"] = std::move(changed);
            out.push_back(std::move(entry));
        }
        // Children are matched by position, and the recursive call then checks that their names
        // agree. A parent's entries come before those of its children.
        for (std::size_t i = 0; i < mine.children().size(); ++i)
            collectOverrides(*mine.children()[i], *fresh.children()[i], root, freshRoot, prefab, out);
    }

    // Both are held by reference, so the context and options must outlive the writer.
    const FieldWriteContext& context_;
    const SceneWriteOptions& options_;
    const SceneObject blank_{""};  // what an object holds when the file says nothing of it
};

}  // namespace

Json describeObject(const SceneObject& object, const FieldWriteContext& context,
                    const SceneWriteOptions& options) {
    return TreeWriter(context, options).object(object);
}

Json describeScene(const Scene& scene, const ComponentRegistry& registry, const SceneWriteOptions& options) {
    FieldWriteContext context;
    context.scene = &scene;
    context.registry = &registry;
    const TreeWriter writer(context, options);
    Json objects = Json::array();
    for (const auto& root : scene.roots())
        if (!root->isDestroyed()) objects.push_back(writer.object(*root));
    return Json{{"objects", std::move(objects)}};
}

}  // namespace engine
