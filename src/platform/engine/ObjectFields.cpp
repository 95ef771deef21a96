/*
 * Finds a component's scene-object field by running the component's own describe() with a visitor
 * that compares names. Single references and lists of them are caught in separate pointers, so
 * asking for one kind under the name of the other gives null.
 */
#include "platform/engine/ObjectFields.h"

#include "platform/engine/FieldVisitor.h"

namespace engine {
namespace {

class ObjectFieldFinder final : public FieldVisitorOf<ObjectFieldFinder> {
  public:
    explicit ObjectFieldFinder(std::string_view name) : name_(name) {}

    // Takes fields of the other types and ignores them; for the two reference types the
    // non-template overloads below win.
    template <class T>
    void visit(std::string_view, T&) {}
    void visit(std::string_view n, Ref<SceneObject>& value) {
        if (n == name_) one = &value;
    }
    void visit(std::string_view n, std::vector<Ref<SceneObject>>& value) {
        if (n == name_) list = &value;
    }
    void componentRef(std::string_view, ComponentRefAccess&) override {}
    void componentRefList(std::string_view, ComponentRefListAccess&) override {}

    Ref<SceneObject>* one = nullptr;
    std::vector<Ref<SceneObject>>* list = nullptr;

  private:
    std::string_view name_;
};

ObjectFieldFinder find(Component& component, std::string_view name) {
    ObjectFieldFinder finder(name);
    component.describe(finder);
    return finder;
}

}  // namespace

Ref<SceneObject>* objectField(Component& component, std::string_view name) {
    return find(component, name).one;
}

std::vector<Ref<SceneObject>>* objectListField(Component& component, std::string_view name) {
    return find(component, name).list;
}

}  // namespace engine
