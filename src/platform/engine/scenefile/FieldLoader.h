#pragma once
// Reads a component's scene fields from the "fields" object of a scene file.
//
// Values:      bool, int (whole numbers only), float, string; Vec2 [x, y]; Vec3 [x, y, z];
//              Color [r, g, b] or [r, g, b, a]; enums as their int; lists as arrays;
//              a layer mask as the names of its layers, ["World", "Props"] (a layer without a
//              name by its number).
// References:  an object by path, "UI Canvas/TopLeftPanel", or null for none; a path that
//              starts with '/' names an object from the scene's roots also in a prefab
//              (ObjectScope);
//              a list of objects as a list of paths, or as {"childrenOf": path}: that
//              object's children in order, however many its file gives it;
//              a component as {"object": path, "component": "Type"}, or as the bare path
//              (the first component of the field's type on that object);
//              a sound by its asset name;
//              button bindings as {"target": path, "component": "Gameplay1",
//                                  "operation": "Mode", "argument": 1}.
// Fields missing from the file keep their defaults. Every error names its place.
//
// A scene is read in two passes so that references can point at objects built
// later in the file: first the values of every component, then its references.
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/scenefile/Json.h"
#include "platform/engine/scenefile/ObjectScope.h"
#include "platform/engine/ui/ButtonBinding.h"

namespace engine {

// Finds a sound by asset name; nullptr when there is none. Called on the loader's thread.
using ClipLookup = std::function<AudioClipRef(std::string_view name)>;

struct FieldLoadContext {
    const ObjectScope* scope = nullptr;  // where object paths resolve
    ClipLookup findClip;                 // empty: sounds cannot be named
    const ComponentRegistry* registry = nullptr;  // the component types references name
};

class FieldLoader final : public FieldVisitorOf<FieldLoader> {
  public:
    enum class Pass { Values, References, Both };

    // `fields` must be a JSON object; `place` is where it sits in its document.
    FieldLoader(const Json& fields, JsonPlace place, Pass pass, const FieldLoadContext& context);
    // The loader keeps a reference to `fields`.
    FieldLoader(Json&& fields, JsonPlace place, Pass pass, const FieldLoadContext& context) = delete;

    // After describe() in a pass with values: fails for a key that no field took.
    void rejectUnknownFields(std::string_view typeName) const;

    // The component a reference value names: the value's place is `place`, the
    // field's type `fieldType`, and `firstOnObject` picks the default one of an object.
    Component* resolveComponent(const Json& value, const JsonPlace& place, std::type_index fieldType,
                                const std::function<Component*(const SceneObject&)>& firstOnObject) const;
    SceneObject* resolveObject(const Json& value, const JsonPlace& place) const;

    // One field of any type in the field-type list.
    template <class T>
    void visit(std::string_view name, T& value);
    void componentRef(std::string_view name, ComponentRefAccess& ref) override;
    void componentRefList(std::string_view name, ComponentRefListAccess& list) override;
    // Whether the fields hold a value that names objects (read in the references pass).
    bool namesObjects() const { return namesObjects_; }

  private:
    // The field's value in this pass, or nullptr (absent, or not read in this pass).
    const Json* take(std::string_view name, bool isReference);
    // Single values, as the file writes them; each throws DataError at `place`.
    void read(const Json& v, const JsonPlace& place, bool& out) const;
    void read(const Json& v, const JsonPlace& place, int& out) const;
    void read(const Json& v, const JsonPlace& place, float& out) const;
    void read(const Json& v, const JsonPlace& place, std::string& out) const;
    void read(const Json& v, const JsonPlace& place, Vec2& out) const;
    void read(const Json& v, const JsonPlace& place, Vec3& out) const;
    void read(const Json& v, const JsonPlace& place, Color& out) const;
    void read(const Json& v, const JsonPlace& place, LayerMask& out) const;
    void read(const Json& v, const JsonPlace& place, Ref<SceneObject>& out) const;
    void read(const Json& v, const JsonPlace& place, std::vector<Ref<SceneObject>>& out) const;
    void read(const Json& v, const JsonPlace& place, AudioClipRef& out) const;
    void read(const Json& v, const JsonPlace& place, ButtonBinding& out) const;
    template <class T>
    void read(const Json& v, const JsonPlace& place, std::vector<T>& out) const;
    const Json& requireArray(const Json& value, const JsonPlace& place) const;

    std::string typeNameOf(std::type_index type) const;

    const Json& fields_;
    JsonPlace place_;
    Pass pass_;
    const FieldLoadContext& context_;
    std::set<std::string, std::less<>> taken_;
    bool namesObjects_ = false;
};

namespace detail {
// Object references (and bindings, which name a target) are read in the second
// pass, once every object of the file exists.
template <class T>
constexpr bool kNamesObjects = std::is_same_v<T, Ref<SceneObject>> || std::is_same_v<T, ButtonBinding>;
template <class T>
constexpr bool kNamesObjects<std::vector<T>> = kNamesObjects<T>;
}  // namespace detail

template <class T>
void FieldLoader::visit(std::string_view name, T& value) {
    if (const Json* v = take(name, detail::kNamesObjects<T>)) read(*v, place_.key(name), value);
}

template <class T>
void FieldLoader::read(const Json& v, const JsonPlace& place, std::vector<T>& out) const {
    requireArray(v, place);
    // Read into a copy, so that a bad entry leaves the field as it was.
    std::vector<T> entries(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) read(v[i], place.index(i), entries[i]);
    out = std::move(entries);
}

// Conversions shared with the console's text fields.
bool jsonToBool(const Json& value, const JsonPlace& place);
int jsonToInt(const Json& value, const JsonPlace& place);
float jsonToFloat(const Json& value, const JsonPlace& place);
std::string jsonToString(const Json& value, const JsonPlace& place);

}  // namespace engine
