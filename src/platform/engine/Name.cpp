#include "platform/engine/Name.h"

#include <mutex>
#include <string>
#include <unordered_set>

namespace engine {
namespace {

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

// Per process, not per engine: a name means the same text in every engine and on the
// loader threads, and a name may outlive the engine it was made in.
class NameTable {
  public:
    std::string_view keep(std::string_view text) {
        std::lock_guard lock(mutex_);
        auto it = texts_.find(text);
        if (it == texts_.end()) it = texts_.emplace(text).first;
        return *it;  // nodes never move
    }

  private:
    std::mutex mutex_;
    std::unordered_set<std::string, TextHash, std::equal_to<>> texts_;
};

NameTable& table() {
    static NameTable names;
    return names;
}

}  // namespace

Name::Name(std::string_view text) : hash_(hashOf(text)), text_(text.empty() ? text : table().keep(text)) {}

}  // namespace engine
