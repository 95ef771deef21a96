#pragma once
// Vectors lent for the length of one call and given back with their capacity.
// Activation changes nest (a hook may activate another object), so one scratch
// vector is not enough; a warm pool hands out vectors without allocating.
//
//   ScratchPool<SceneObject*>::Lease changed(pool);
//   changed->push_back(&object);
#include <utility>
#include <vector>

namespace engine {

template <class T>
class ScratchPool {
  public:
    class Lease {
      public:
        explicit Lease(ScratchPool& pool) : pool_(pool) {
            if (!pool_.spare_.empty()) {
                list_ = std::move(pool_.spare_.back());
                pool_.spare_.pop_back();
            }
        }
        ~Lease() {
            list_.clear();
            pool_.spare_.push_back(std::move(list_));
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        std::vector<T>& operator*() { return list_; }
        std::vector<T>* operator->() { return &list_; }

      private:
        ScratchPool& pool_;
        std::vector<T> list_;
    };

    // Lends `lists` vectors of room for `capacity` each before any is asked for, so that the
    // first deep or wide activation change in the middle of play allocates nothing.
    void prepare(std::size_t lists, std::size_t capacity) {
        spare_.reserve(lists);
        while (spare_.size() < lists) spare_.emplace_back().reserve(capacity);
    }

  private:
    std::vector<std::vector<T>> spare_;
};

}  // namespace engine
