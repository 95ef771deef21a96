#pragma once
// A tree of objects as it was made, so that a pool can hand it out again as a fresh one
// (Engine::recycle): every object's own active flag and local placement, and every
// component's switch and scene fields (those its describe() names). Objects and components
// that join the tree later (a figure built at start, a sound source added at the first shot)
// are not in it and are left as they are.
//
// References among the tree's own objects and components are put back to the tree's present
// incarnation; a reference out of the tree is put back as it was, reading none if its target
// went or was reused since. Putting a snapshot back allocates nothing once each field has held
// a value as long before (strings and lists keep their capacity).
//
// The snapshot points into the tree: it is valid while the tree lives, which its pool sees to.
#include <cstddef>
#include <tuple>
#include <vector>

#include "platform/engine/FieldVisitor.h"
#include "platform/engine/ui/ButtonBinding.h"

namespace engine {

class ObjectSnapshot {
  public:
    explicit ObjectSnapshot(SceneObject& root);

    SceneObject& root() const { return *root_; }
    // Puts every recorded flag, placement and field back.
    void restore() const;

  private:
    template <class List>
    struct ColumnsOf;
    template <class... T>
    struct ColumnsOf<TypeList<T...>> {
        using type = std::tuple<std::vector<T>...>;
    };
    struct ObjectState {
        SceneObject* object;
        bool active;
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    struct ComponentState {
        Component* component;
        bool enabled;
    };
    friend class SnapshotWriter;
    friend class SnapshotReader;

    SceneObject* root_;
    std::vector<ObjectState> objects_;
    std::vector<ComponentState> components_;
    ColumnsOf<FieldTypes>::type fields_;  // every component's fields of each type, in walk order
    std::vector<Ref<Component>> componentRefs_;
    std::vector<std::size_t> componentRefLists_;  // the length of each list, its refs above
};

}  // namespace engine
