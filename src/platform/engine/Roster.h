#pragma once
// The enabled components of one kind in active objects, for what visits them every frame
// (drawing: mesh renderers, cameras, canvases) without searching the scene. A member joins in
// its onEnable and leaves in its onDisable (the engine calls it before a destruction too); the
// roster is run state of the engine, so it goes with the run.
//
//   void onEnable() override { engine::Roster<Canvas>::join(*this, rosterPlace_); }
//   void onDisable() override { engine::Roster<Canvas>::leave(*this, rosterPlace_); }
#include <cstddef>

#include "platform/engine/Engine.h"
#include "platform/engine/IndexedList.h"

namespace engine {

template <class T>
class Roster {
  public:
    using Place = std::size_t;
    static constexpr Place kNotListed = IndexedList<T>::kNotListed;

    static void join(T& member, Place& place) { of(member.engine()).members_.add(member, place); }
    // The same, the roster taking room for `room` members at once the first time: for members
    // that come and go in the middle of play (a muzzle flash's light), so a fight that lights more
    // of them at once than ever before allocates nothing.
    static void join(T& member, Place& place, std::size_t room) {
        IndexedList<T>& members = of(member.engine()).members_;
        members.reserve(room);
        members.add(member, place);
    }
    static void leave(T& member, Place& place) { of(member.engine()).members_.remove(member, place); }
    // Every member, in no particular order; empty when none ever joined.
    static const IndexedList<T>& members(const Engine& engine) {
        static const IndexedList<T> kNone;
        const Roster* roster = engine.runStateIfAny<Roster>();
        return roster ? roster->members_ : kNone;
    }

  private:
    static Roster& of(Engine& engine) { return engine.runState<Roster>(); }
    IndexedList<T> members_;
};

}  // namespace engine
