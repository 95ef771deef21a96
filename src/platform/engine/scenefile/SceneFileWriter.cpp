#include "platform/engine/scenefile/SceneFileWriter.h"

#include <cmath>
#include <string>
#include <string_view>

#include "platform/engine/LayerNames.h"

namespace engine {
namespace {

// Euler angles come back from a quaternion with float noise (89.99999 for 90);
// rounding to 1e-4 degrees makes a written file read back to the same text.
Json roundedAngle(float degrees) {
    double d = std::round(static_cast<double>(degrees) * 1e4) / 1e4;
    if (d >= 360 || d == 0) d = std::fmod(d, 360.0) + 0.0;  // also turns -0 into 0
    return d;
}

}  // namespace

Json describeObject(const SceneObject& object, const FieldWriteContext& context) {
    Json node = Json::object();
    node["name"] = object.name();
    if (object.tag() != "Untagged") node["tag"] = object.tag();
    if (object.layer() != 0) {
        const std::string_view name = layerName(object.layer());
        if (name.empty())
            node["layer"] = object.layer();
        else
            node["layer"] = std::string(name);
    }
    if (!object.ownActive()) node["active"] = false;

    const Transform& t = object.transform();
    Json transform = Json::object();
    if (t.localPosition() != Vec3(0)) transform["position"] = FieldWriter::vec3(t.localPosition());
    const Vec3 euler = t.localEulerAngles();
    Json rotation = Json::array({roundedAngle(euler.x), roundedAngle(euler.y), roundedAngle(euler.z)});
    if (rotation != Json::array({0.0, 0.0, 0.0})) transform["rotation"] = std::move(rotation);
    if (t.localScale() != Vec3(1)) transform["scale"] = FieldWriter::vec3(t.localScale());
    if (!transform.empty()) node["transform"] = std::move(transform);

    if (!object.components().empty()) {
        Json components = Json::array();
        for (const auto& c : object.components()) {
            if (c->isDestroyed()) continue;
            const ComponentType* type = context.registry->typeOf(*c);
            if (!type)
                throw SceneError("cannot describe '" + object.path() + "': a component of type " +
                                 typeid(*c).name() + " is not registered");
            FieldWriter writer(context);
            c->describe(writer);
            Json entry{{"type", type->name}};
            if (!c->enabled()) entry["enabled"] = false;
            entry["fields"] = writer.fields();
            components.push_back(std::move(entry));
        }
        node["components"] = std::move(components);
    }
    if (!object.children().empty()) {
        Json children = Json::array();
        for (const auto& child : object.children())
            if (!child->isDestroyed()) children.push_back(describeObject(*child, context));
        node["children"] = std::move(children);
    }
    return node;
}

Json describeScene(const Scene& scene, const ComponentRegistry& registry) {
    FieldWriteContext context;
    context.scene = &scene;
    context.registry = &registry;
    Json objects = Json::array();
    for (const auto& root : scene.roots())
        if (!root->isDestroyed()) objects.push_back(describeObject(*root, context));
    return Json{{"objects", std::move(objects)}};
}

}  // namespace engine
