#pragma once
// The members of a system (enabled animators, colliders, navigation agents): each
// member keeps its place in the list, so joining and leaving cost O(1) whatever the
// list's size. Leaving moves the last member into the gap: the order is not kept.
//
//   class Collider { std::size_t systemPlace_ = engine::IndexedList<Collider>::kNotListed; };
//   colliders_.add(collider, collider.systemPlace_);
#include <cstddef>
#include <limits>
#include <vector>

namespace engine {

template <class T>
class IndexedList {
    struct Entry {
        T* member;
        std::size_t* place;
    };

  public:
    static constexpr std::size_t kNotListed = std::numeric_limits<std::size_t>::max();

    // `place` is the member's own record of where it sits; it must live as long as
    // the member is listed.
    void add(T& member, std::size_t& place) {
        if (contains(member, place)) return;
        place = entries_.size();
        entries_.push_back({&member, &place});
    }
    void remove(const T& member, std::size_t& place) {
        if (!contains(member, place)) return;
        Entry& gap = entries_[place];
        gap = entries_.back();
        *gap.place = place;
        entries_.pop_back();
        place = kNotListed;
    }
    bool contains(const T& member, std::size_t place) const {
        return place < entries_.size() && entries_[place].member == &member;
    }

    // Room for `count` members, so joining allocates nothing until there are more.
    void reserve(std::size_t count) { entries_.reserve(count); }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    T& operator[](std::size_t i) const { return *entries_[i].member; }

    class Iterator {
      public:
        explicit Iterator(const Entry* entry) : entry_(entry) {}
        T* operator*() const { return entry_->member; }
        Iterator& operator++() { return ++entry_, *this; }
        bool operator!=(const Iterator& other) const { return entry_ != other.entry_; }

      private:
        const Entry* entry_;
    };
    Iterator begin() const { return Iterator(entries_.data()); }
    Iterator end() const { return Iterator(entries_.data() + entries_.size()); }

  private:
    std::vector<Entry> entries_;
};

}  // namespace engine
