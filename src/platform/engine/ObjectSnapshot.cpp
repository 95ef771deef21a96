/*
 * Records a tree by walking it once and appending each component's described fields to one column
 * per type, then puts them back by describing the same components again with a cursor per column.
 * Nothing in the columns says which component or field a value belongs to: only the order does. So
 * a component's describe() must name the same fields in the same order at both times.
 */
#include "platform/engine/ObjectSnapshot.h"

#include "platform/engine/SceneObject.h"

namespace engine {

namespace {

bool inTree(const SceneObject* o, const SceneObject& root) {
    return o && (o == &root || o->isChildOf(root));
}

// The target a reference was taken to, whatever incarnation it is in now.
template <class T>
T* targetOf(const Ref<T>& ref) {
    return ref.weak().lock().get();
}

}  // namespace

// Appends each field to the column of its type.
class SnapshotWriter final : public FieldVisitorOf<SnapshotWriter> {
  public:
    explicit SnapshotWriter(ObjectSnapshot& s) : s_(s) {}
    template <class T>
    void visit(std::string_view, T& value) {
        std::get<std::vector<T>>(s_.fields_).push_back(value);
    }
    void componentRef(std::string_view, ComponentRefAccess& ref) override {
        s_.componentRefs_.emplace_back(ref.get());
    }
    // The length goes in one column and the members join the single references in the other: a
    // single reference followed by a list of two leaves three entries in componentRefs_ and a 2 in
    // componentRefLists_.
    void componentRefList(std::string_view, ComponentRefListAccess& list) override {
        s_.componentRefLists_.push_back(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) s_.componentRefs_.emplace_back(list.get(i));
    }

  private:
    ObjectSnapshot& s_;
};

// Reads the fields back in the order they were written, a cursor per column.
class SnapshotReader final : public FieldVisitorOf<SnapshotReader> {
    template <class T>
    struct Cursor {
        std::size_t next = 0;
    };
    template <class List>
    struct CursorsOf;
    template <class... T>
    struct CursorsOf<TypeList<T...>> {
        using type = std::tuple<Cursor<T>...>;
    };

    // Each call moves on the cursor of its own type only. If two components describe one float
    // each, the first reads index 0 of the float column and the second index 1, whatever other
    // fields lie between.
    template <class T>
    decltype(auto) next() {  // a bool by value: the list of bools has no references
        return std::get<std::vector<T>>(s_.fields_)[std::get<Cursor<T>>(cursors_).next++];
    }

  public:
    explicit SnapshotReader(const ObjectSnapshot& s) : s_(s) {}
    template <class T>
    void visit(std::string_view, T& value) {
        value = next<T>();
    }
    void visit(std::string_view, Ref<SceneObject>& value) {
        value = next<Ref<SceneObject>>();
        renewInTree(value);
    }
    void visit(std::string_view, std::vector<Ref<SceneObject>>& value) {
        value = next<std::vector<Ref<SceneObject>>>();
        for (Ref<SceneObject>& ref : value) renewInTree(ref);
    }
    void componentRef(std::string_view, ComponentRefAccess& ref) override { ref.set(nextComponent()); }
    void componentRefList(std::string_view, ComponentRefListAccess& list) override {
        const std::size_t size = s_.componentRefLists_[lists_++];
        list.resize(size);
        for (std::size_t i = 0; i < size; ++i) list.set(i, nextComponent());
    }

  private:
    void renewInTree(Ref<SceneObject>& ref) const {
        if (inTree(targetOf(ref), *s_.root_)) ref.renew();
    }
    // A target inside the tree is returned even when the stored reference would no longer read it,
    // because recycling changed its incarnation. For one outside, or gone, the reference's own
    // get() decides.
    Component* nextComponent() {
        const Ref<Component>& ref = s_.componentRefs_[refs_++];
        Component* target = targetOf(ref);
        return target && inTree(&target->object(), *s_.root_) ? target : ref.get();
    }

    const ObjectSnapshot& s_;
    CursorsOf<FieldTypes>::type cursors_;
    std::size_t refs_ = 0;
    std::size_t lists_ = 0;
};

ObjectSnapshot::ObjectSnapshot(SceneObject& root) : root_(&root) {
    SnapshotWriter writer(*this);
    root.forEachInTree([&](SceneObject& o) {
        const Transform& t = o.transform();
        objects_.push_back({&o, o.ownActive(), t.localPosition(), t.localRotation(), t.localScale()});
        for (const auto& c : o.components()) {
            components_.push_back({c.get(), c->enabled()});
            c->describe(writer);
        }
    });
}

// Walks the recorded lists, not the present tree, so whatever joined since is not touched. One
// reader serves all the components: a new one for each would start every column at its beginning
// again and give later components the first one's values.
void ObjectSnapshot::restore() const {
    for (const ObjectState& o : objects_) {
        o.object->setActive(o.active);
        Transform& t = o.object->transform();
        t.setLocalPosition(o.position);
        t.setLocalRotation(o.rotation);
        t.setLocalScale(o.scale);
    }
    SnapshotReader reader(*this);
    for (const ComponentState& c : components_) {
        c.component->setEnabled(c.enabled);
        c.component->describe(reader);
    }
}

}  // namespace engine
