#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/prefs/PrefsStore.h"

// Every key the game keeps in the device's preferences store, with its kind and the value a
// read returns while the key is absent. Write first-use defaults in the operation that owns
// them (storeIfAbsent), never in a central initialiser.
namespace game::keys {

struct IntKey {
    std::string_view name;
    int32_t absent = 0;
};
struct FloatKey {
    std::string_view name;
    float absent = 0.0f;
};
struct StringKey {
    std::string_view name;
};

// Progress.
inline constexpr IntKey SelectedLevel{"SelectedLevel"};  // 0-based level to play
inline constexpr IntKey TotalLevels{"TotalLevels"};      // levels below it are playable
inline constexpr IntKey UnLockLevels{"unLockLevels"};    // TotalLevels + 1 as of the last unlock
inline constexpr IntKey TotalCash{"TotalCash"};

// Weapons owned (1 = owned).
inline constexpr IntKey MP5{"MP5"};
inline constexpr IntKey Shotgun{"Shotgun"};
inline constexpr IntKey M4Rifle{"M4Rifle"};
inline constexpr IntKey AK47{"AK47"};
inline constexpr IntKey SniperRifle{"SniperRifle"};
inline constexpr IntKey Grenades{"Grenades"};
inline constexpr IntKey UnlockAllGuns{"UnlockAllGuns"};

// Settings. Sound and music are inverted: 0 = on, 1 = off.
inline constexpr IntKey IsSoundOn{"IsSoundOn"};
inline constexpr IntKey IsMusicOn{"IsMusicOn"};
inline constexpr FloatKey SensAim{"SensAim"};
// "low", "medium" or "high"; absent reads as "medium".
inline constexpr StringKey GraphicsQuality{"GraphicsQuality"};

// Flags and counters.
inline constexpr IntKey Skip{"skip"};  // 1 once the helicopter cut scene has been started
inline constexpr StringKey Tutorial{"Tutorial"};
inline constexpr IntKey AdsCounter{"AdsCounter"};
inline constexpr IntKey UnlockNum{"unlockNum"};
inline constexpr IntKey EnimiHealthDead{"EnimiHealthDead"};
inline constexpr IntKey DeadEnimies{"DeadEnimies"};

// Settings operations that nothing in the game calls.
inline constexpr IntKey TotalLevelsUnlock{"TotalLevelsUnlock", 1};
inline constexpr IntKey TotalStars{"TotalStars"};

// The template screens.
inline constexpr IntKey HighScoreCoin{"highScoreCoin"};
inline constexpr IntKey Gun1Bought{"Gun1Bought"};
inline constexpr IntKey Gun2Bought{"Gun2Bought"};
inline constexpr IntKey Gun1{"Gun1"};
inline constexpr IntKey Gun2{"Gun2"};
inline constexpr IntKey Gun3{"Gun3"};
inline constexpr IntKey UnlockPlayerNum{"unlockPlayerNum"};
inline constexpr IntKey StopRide{"StopRide"};

// Typed access. A read of an absent key (or of one stored with another kind) gives the key's
// absent value, or the default a reader passes.
inline int32_t read(const rf::PrefsStore& s, IntKey k) {
    return s.getInt(k.name, k.absent);
}
inline int32_t read(const rf::PrefsStore& s, IntKey k, int32_t orElse) {
    return s.getInt(k.name, orElse);
}
inline float read(const rf::PrefsStore& s, FloatKey k) {
    return s.getFloat(k.name, k.absent);
}
inline float read(const rf::PrefsStore& s, FloatKey k, float orElse) {
    return s.getFloat(k.name, orElse);
}
inline std::string read(const rf::PrefsStore& s, StringKey k) {
    return s.getString(k.name);
}

inline void write(rf::PrefsStore& s, IntKey k, int32_t v) {
    s.setInt(k.name, v);
}
inline void write(rf::PrefsStore& s, FloatKey k, float v) {
    s.setFloat(k.name, v);
}
inline void write(rf::PrefsStore& s, StringKey k, std::string_view v) {
    s.setString(k.name, v);
}

// A value the player chose in a settings control. Unlike the game's own writes it is kept even
// when it was made while the store's file could not be read (the file's values win over the
// rest, which was worked out from defaults).
inline void writeSetting(rf::PrefsStore& s, IntKey k, int32_t v) {
    s.setInt(k.name, v, rf::PrefOrigin::Player);
}
inline void writeSetting(rf::PrefsStore& s, FloatKey k, float v) {
    s.setFloat(k.name, v, rf::PrefOrigin::Player);
}
inline void writeSetting(rf::PrefsStore& s, StringKey k, std::string_view v) {
    s.setString(k.name, v, rf::PrefOrigin::Player);
}

template <class Key>
bool has(const rf::PrefsStore& s, Key k) {
    return s.hasKey(k.name);
}

// Writes `value` only when the key is absent; returns whether it wrote.
template <class Key, class Value>
bool storeIfAbsent(rf::PrefsStore& s, Key k, const Value& value) {
    if (s.hasKey(k.name)) return false;
    write(s, k, value);
    return true;
}

}  // namespace game::keys
