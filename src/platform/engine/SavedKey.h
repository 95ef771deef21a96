#pragma once
// A typed key of the preferences store: its exact string, its type and the default that its
// creator writes when the key is missing. Tables of keys are declared with it where they belong;
// reading and writing through the key keeps string and type together.
//
// The store holds no defaults of its own: a key that was never written reads 0 (or 0.0), whatever
// its default here. Defaults matter only where a component creates missing keys (createIfMissing).
#include <string_view>

#include "platform/engine/Prefs.h"

namespace engine {

template <class T>
struct SavedKey {
    std::string_view name;
    T defaultValue;
};
using IntKey = SavedKey<int>;
using FloatKey = SavedKey<float>;

inline int get(const Prefs& prefs, const IntKey& key) {
    return prefs.getInt(key.name);
}
inline float get(const Prefs& prefs, const FloatKey& key) {
    return prefs.getFloat(key.name);
}
inline void set(Prefs& prefs, const IntKey& key, int value) {
    prefs.setInt(key.name, value);
}
inline void set(Prefs& prefs, const FloatKey& key, float value) {
    prefs.setFloat(key.name, value);
}
// Read-modify-write on the main thread, as every counter of the game is raised; stops at the int
// range (Prefs::addInt).
inline void add(Prefs& prefs, const IntKey& key, int delta) {
    prefs.addInt(key.name, delta);
}
// Writes the key's default when it does not exist yet, as the components that create keys do.
template <class T>
void createIfMissing(Prefs& prefs, const SavedKey<T>& key) {
    if (!prefs.hasKey(key.name)) set(prefs, key, key.defaultValue);
}

}  // namespace engine
