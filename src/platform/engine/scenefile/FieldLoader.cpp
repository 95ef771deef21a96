/*
 * Reads an object's JSON fields into typed values and reports a mistake at its place in the file.
 * A loader works on one pass: take() hands out either the plain values or the references to
 * objects and components, and notes each name asked for, so that rejectUnknownFields can
 * afterwards name the fields nobody took. References are looked up through the context's scope and
 * its registry of component types. The code after a place.fail relies on it not returning.
 */
#include "platform/engine/scenefile/FieldLoader.h"

#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>

#include "platform/engine/ui/ButtonBinding.h"

namespace engine {

bool jsonToBool(const Json& value, const JsonPlace& place) {
    if (!value.is_boolean()) place.fail("expected true or false, found " + describeJson(value));
    return value.get<bool>();
}

int jsonToInt(const Json& value, const JsonPlace& place) {
    if (!value.is_number()) place.fail("expected a whole number, found " + describeJson(value));
    // A double holds each 32-bit integer exactly, so the checks can be made on it before
    // narrowing. 3.0 passes as 3, while 3.5 is refused.
    const double d = value.get<double>();
    if (value.is_number_float() && std::floor(d) != d)
        place.fail("expected a whole number, found " + describeJson(value));
    // Checked before the cast, since converting a double outside int's range is undefined:
    // 2147483648 is refused here.
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        place.fail("number " + value.dump() + " is out of the 32-bit range");
    return value.is_number_float() ? static_cast<int>(d) : value.get<int>();
}

float jsonToFloat(const Json& value, const JsonPlace& place) {
    if (!value.is_number()) place.fail("expected a number, found " + describeJson(value));
    const double d = value.get<double>();
    // Only size is checked: 1e39 is refused, while digits beyond a float's precision are rounded
    // away.
    if (std::abs(d) > std::numeric_limits<float>::max())
        place.fail("number " + value.dump() + " is out of the float range");
    return static_cast<float>(d);
}

std::string jsonToString(const Json& value, const JsonPlace& place) {
    if (!value.is_string()) place.fail("expected a string, found " + describeJson(value));
    return value.get<std::string>();
}

namespace {

// Reads N numbers, or as few as N - optionalLast. Entries of `out` past the end of the list are
// left as they were, so a caller that allows a shorter list must fill in the defaults first.
template <int N>
void numbers(const Json& value, const JsonPlace& place, float* out, int optionalLast = 0) {
    const int least = N - optionalLast;
    if (!value.is_array() || value.size() < static_cast<std::size_t>(least) || value.size() > N) {
        const std::string count =
            optionalLast ? std::to_string(least) + " or " + std::to_string(N) : std::to_string(N);
        place.fail("expected a list of " + count + " numbers, found " + describeJson(value));
    }
    for (std::size_t i = 0; i < value.size(); ++i) out[i] = jsonToFloat(value[i], place.index(i));
}

Vec2 toVec2(const Json& value, const JsonPlace& place) {
    float v[2];
    numbers<2>(value, place, v);
    return {v[0], v[1]};
}

Vec3 toVec3(const Json& value, const JsonPlace& place) {
    float v[3];
    numbers<3>(value, place, v);
    return {v[0], v[1], v[2]};
}

Color toColor(const Json& value, const JsonPlace& place) {
    // The last 1 stands when the list has three numbers: [0.2, 0.4, 0.6] becomes an opaque colour.
    float v[4] = {1, 1, 1, 1};
    numbers<4>(value, place, v, 1);
    return {v[0], v[1], v[2], v[3]};
}

// Each entry a layer's name, or the number of a layer that has none; a mask written as one
// number (as files once held it) is refused, since nobody can read which layers it meant.
LayerMask toLayerMask(const Json& value, const JsonPlace& place) {
    if (!value.is_array()) place.fail("expected a list of layer names, found " + describeJson(value));
    LayerMask mask;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const JsonPlace at = place.index(i);
        int layer = 0;
        if (value[i].is_string()) {
            const std::string name = value[i].get<std::string>();
            const std::optional<int> named = layerIndex(name);
            if (!named) at.fail("no layer is called \"" + name + "\"");
            layer = *named;
        } else {
            // A number is taken only for a layer without a name, so each layer has a single
            // spelling in the files.
            layer = jsonToInt(value[i], at);
            if (layer < 0 || layer > 31) at.fail("layer " + std::to_string(layer) + " is not in 0..31");
            if (!layerName(layer).empty())
                at.fail("layer " + std::to_string(layer) + " has a name: write \"" +
                        std::string(layerName(layer)) + "\"");
        }
        // Setting bits makes order and repeats harmless: layers 0 and 3 give 1 | 8 = 9. The one is
        // unsigned so that the shift to layer 31 stays well defined.
        mask.bits |= std::uint32_t{1} << layer;
    }
    return mask;
}

}  // namespace

FieldLoader::FieldLoader(const Json& fields, JsonPlace place, Pass pass, const FieldLoadContext& context)
    : fields_(fields), place_(std::move(place)), pass_(pass), context_(context) {
    // Refused at once, because the later lookups and walks over keys need an object.
    if (!fields_.is_object()) place_.fail("expected an object of fields, found " + describeJson(fields_));
}

// Gives null both for a field that is absent and for one that belongs to the other pass; in either
// case the caller leaves its member alone, which keeps defaults and the results of an earlier
// pass.
const Json* FieldLoader::take(std::string_view name, bool isReference) {
    auto it = fields_.find(name);
    if (it == fields_.end()) return nullptr;
    // Noted before the pass is looked at, so a reference skipped among the values isn't reported
    // as unknown.
    taken_.emplace(name);
    // Stays true once a reference field is present, so even a pass over the values learns of it.
    namesObjects_ = namesObjects_ || isReference;
    if (pass_ == Pass::Values && isReference) return nullptr;
    if (pass_ == Pass::References && !isReference) return nullptr;
    return &*it;
}

// Call this after all fields of the type have been asked for; one not yet taken would be reported
// as unknown.
void FieldLoader::rejectUnknownFields(std::string_view typeName) const {
    for (auto it = fields_.begin(); it != fields_.end(); ++it)
        if (!taken_.count(it.key()))
            place_.key(it.key()).fail(std::string(typeName) + " has no field '" + it.key() + "'");
}

const Json& FieldLoader::requireArray(const Json& value, const JsonPlace& place) const {
    if (!value.is_array()) place.fail("expected a list, found " + describeJson(value));
    return value;
}

// These overloads put the conversions under one name, chosen by the type of `out`. A failing
// conversion doesn't reach the assignment, so `out` keeps its old value.
void FieldLoader::read(const Json& v, const JsonPlace& place, bool& out) const {
    out = jsonToBool(v, place);
}
void FieldLoader::read(const Json& v, const JsonPlace& place, int& out) const {
    out = jsonToInt(v, place);
}
void FieldLoader::read(const Json& v, const JsonPlace& place, float& out) const {
    out = jsonToFloat(v, place);
}
void FieldLoader::read(const Json& v, const JsonPlace& place, std::string& out) const {
    out = jsonToString(v, place);
}
void FieldLoader::read(const Json& v, const JsonPlace& place, Vec2& out) const {
    out = toVec2(v, place);
}
void FieldLoader::read(const Json& v, const JsonPlace& place, Vec3& out) const {
    out = toVec3(v, place);
}
void FieldLoader::read(const Json& v, const JsonPlace& place, Color& out) const {
    out = toColor(v, place);
}
void FieldLoader::read(const Json& v, const JsonPlace& place, LayerMask& out) const {
    out = toLayerMask(v, place);
}
void FieldLoader::read(const Json& v, const JsonPlace& place, Ref<SceneObject>& out) const {
    out = resolveObject(v, place);
}

// The lambda lets the reference search an object for its own component type, which keeps this
// function free of templates. A JSON null arrives at set() as a null component and clears the
// reference.
void FieldLoader::componentRef(std::string_view name, ComponentRefAccess& ref) {
    const Json* v = take(name, true);
    if (!v) return;
    const JsonPlace place = place_.key(name);
    Component* c =
        resolveComponent(*v, place, ref.type(), [&](const SceneObject& o) { return ref.findOn(o); });
    // A component named by its type may still not fit the field, which only the typed reference
    // can tell. set() has to accept null, since the message reads from `c`.
    if (!ref.set(c))
        place.fail(typeNameOf(typeid(*c)) + " on '" + c->object().name() + "' is not a " +
                   typeNameOf(ref.type()));
}

void FieldLoader::componentRefList(std::string_view name, ComponentRefListAccess& list) {
    const Json* v = take(name, true);
    if (!v) return;
    const JsonPlace place = place_.key(name);
    requireArray(*v, place);
    // All entries are resolved before the list is resized, so a bad path in the middle leaves the
    // list as it was.
    std::vector<Component*> found;
    for (std::size_t i = 0; i < v->size(); ++i)
        found.push_back(resolveComponent((*v)[i], place.index(i), list.type(),
                                         [&](const SceneObject& o) { return list.findOn(o); }));
    list.resize(found.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        Component* c = found[i];
        if (!list.set(i, c))
            place.index(i).fail(typeNameOf(typeid(*c)) + " on '" + c->object().name() + "' is not a " +
                                typeNameOf(list.type()));
    }
}

// Null is returned only for a JSON null; callers rely on this and skip the check when they know
// the value is a string. Without a scope no path can be found.
SceneObject* FieldLoader::resolveObject(const Json& value, const JsonPlace& place) const {
    if (value.is_null()) return nullptr;
    const std::string path = jsonToString(value, place);
    if (path.empty()) place.fail("empty object path (write null for none)");
    SceneObject* o = context_.scope ? context_.scope->find(path) : nullptr;
    // A path from the scene's root can't succeed in a scope that doesn't reach the scene, so this
    // case gets a message of its own ahead of the general one.
    if (!o && path.starts_with('/') && context_.scope && !context_.scope->reachesScene())
        place.fail("'" + path +
                   "' names an object of the scene, and this prefab is made on its own, in none");
    if (!o) place.fail("no object '" + path + "'");
    return o;
}

// Takes either a plain list, left to the general list reader, or {"childrenOf": path}, which
// stands for the direct children of that object in their order. The children are those present at
// this moment; a parent without any gives an empty list.
void FieldLoader::read(const Json& v, const JsonPlace& place, std::vector<Ref<SceneObject>>& out) const {
    if (!v.is_object()) return read<Ref<SceneObject>>(v, place, out);
    // Stray keys are looked for first, so a misspelt "childrenOf" is named itself rather than
    // reported as missing.
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it.key() != "childrenOf")
            place.key(it.key()).fail("unknown key '" + it.key() + "' in a list of objects");
    if (!v.contains("childrenOf")) place.fail("expected a list of objects or {\"childrenOf\": path}");
    const JsonPlace parentPlace = place.key("childrenOf");
    SceneObject* parent = resolveObject(v["childrenOf"], parentPlace);
    if (!parent) parentPlace.fail("the children of no object: write [] for an empty list");
    std::vector<Ref<SceneObject>> children;
    children.reserve(parent->children().size());
    for (const auto& c : parent->children()) children.emplace_back(c.get());
    out = std::move(children);
}

// A component can be written as null, as an object's path, which picks whatever `firstOnObject`
// finds there, or as an object with a path and a type name, which settles which one is meant when
// several would fit.
Component* FieldLoader::resolveComponent(
    const Json& value, const JsonPlace& place, std::type_index fieldType,
    const std::function<Component*(const SceneObject&)>& firstOnObject) const {
    if (value.is_null()) return nullptr;
    if (value.is_string()) {
        SceneObject* o = resolveObject(value, place);
        Component* c = firstOnObject(*o);
        if (!c) place.fail("object '" + value.get<std::string>() + "' has no " + typeNameOf(fieldType));
        return c;
    }
    if (!value.is_object())
        place.fail("expected an object path or {\"object\": path, \"component\": type}, found " +
                   describeJson(value));
    for (auto it = value.begin(); it != value.end(); ++it)
        if (it.key() != "object" && it.key() != "component")
            place.key(it.key()).fail("unknown key '" + it.key() + "' in a component reference");
    if (!value.contains("object")) place.fail("component reference without \"object\"");
    SceneObject* o = resolveObject(value["object"], place.key("object"));
    if (!o) place.key("object").fail("a component reference needs an object");
    // Without a type name this means the same as the bare path. The path is known to be a string
    // by now, so the call goes only one level deep.
    if (!value.contains("component"))
        return resolveComponent(value["object"], place.key("object"), fieldType, firstOnObject);
    const std::string typeName = jsonToString(value["component"], place.key("component"));
    const ComponentType* type = context_.registry->find(typeName);
    if (!type) place.key("component").fail("no component type '" + typeName + "'");
    // Compares the exact type, so naming a base class doesn't find a component derived from it. Of
    // several of the same type the first is taken.
    for (const auto& c : o->components())
        if (Component& component = *c; std::type_index(typeid(component)) == type->type) return c.get();
    place.fail("object '" + value["object"].get<std::string>() + "' has no " + typeName);
}

void FieldLoader::read(const Json& value, const JsonPlace& place, AudioClipRef& out) const {
    if (value.is_null()) return void(out = nullptr);
    const std::string name = jsonToString(value, place);
    if (!context_.findClip) place.fail("sounds cannot be named here ('" + name + "')");
    AudioClipRef found;
    // An exception from the lookup is turned into a failure at this place in the file; a name that
    // matches nothing comes back empty and is reported below.
    try {
        found = context_.findClip(name);
    } catch (const std::exception& e) {
        place.fail(e.what());  // a sound file that exists but cannot be used
    }
    if (!found) place.fail("no sound '" + name + "'");
    out = std::move(found);
}

// Checks a binding fully at load, so that a wrong type, operation or argument shows up here and
// not at the press. It is built in a local and moved to `out` last, so a failure leaves the old
// binding whole.
void FieldLoader::read(const Json& value, const JsonPlace& place, ButtonBinding& out) const {
    if (!value.is_object()) place.fail("expected a binding object, found " + describeJson(value));
    for (auto it = value.begin(); it != value.end(); ++it)
        if (it.key() != "target" && it.key() != "component" && it.key() != "operation" &&
            it.key() != "argument")
            place.key(it.key()).fail("unknown key '" + it.key() + "' in a button binding");
    // "target" may be left out: the press then finds the component by its type.
    for (const char* key : {"component", "operation"})
        if (!value.contains(key)) place.fail(std::string("button binding without \"") + key + "\"");

    ButtonBinding b;
    b.component = jsonToString(value["component"], place.key("component"));
    b.operation = jsonToString(value["operation"], place.key("operation"));
    b.hasArgument = value.contains("argument");
    if (b.hasArgument) b.argument = jsonToInt(value["argument"], place.key("argument"));

    const ComponentType* type = context_.registry->find(b.component);
    if (!type) place.key("component").fail("no component type '" + b.component + "'");
    const BindableOperation* op = type->findOperation(b.operation);
    if (!op) place.key("operation").fail(b.component + " has no bindable operation '" + b.operation + "'");
    // The argument has to match the operation both ways: one that is missing and one that would be
    // ignored are both errors.
    if (op->takesInt && !b.hasArgument)
        place.fail(b.component + "." + b.operation + " takes an integer argument; none is given");
    if (!op->takesInt && b.hasArgument)
        place.key("argument").fail(b.component + "." + b.operation + " takes no argument");

    if (!value.contains("target")) {
        b.targetByType = true;
        out = std::move(b);
        return;
    }
    SceneObject* target = resolveObject(value["target"], place.key("target"));
    if (!target)
        place.key("target").fail(
            "a button binding needs a target object (leave \"target\" out to reach the first active " +
            b.component + " when pressed)");
    // The binding keeps the object and the type's name, not the component itself, so this only
    // makes sure that one of exactly that type is there now.
    bool hasComponent = false;
    for (const auto& c : target->components()) {
        const Component& component = *c;  // typeid of a plain reference: no call inside it
        hasComponent |= std::type_index(typeid(component)) == type->type;
    }
    if (!hasComponent)
        place.key("target").fail("object '" + value["target"].get<std::string>() + "' has no " + b.component);
    b.target = target;
    out = std::move(b);
}

// A type that isn't registered still gets a name for the message, the one the C++ implementation
// gives it.
std::string FieldLoader::typeNameOf(std::type_index type) const {
    const ComponentType* t = context_.registry->find(type);
    return t ? t->name : std::string("component of type ") + type.name();
}

}  // namespace engine
