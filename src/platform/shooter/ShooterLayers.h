#pragma once

#include <cstdint>

namespace rf {

// The object layers the shooter framework gives a meaning to. Layer numbers are what scenes
// store; the names are only for people reading them.
inline constexpr int32_t kDefaultLayer = 0;
inline constexpr int32_t kPlayerLayer = 8;      // the player's capsule and what it carries
inline constexpr int32_t kPickupLayer = 9;      // usable things lying about
inline constexpr int32_t kCharacterLayer = 13;  // "NPCs": hit zones of characters
inline constexpr int32_t kViewModelLayer = 30;  // the weapon in hand, for the weapon camera only
inline constexpr const char* kCharacterLayerName = "NPCs";

inline constexpr uint32_t layerBit(int32_t layer) {
    return 1u << static_cast<uint32_t>(layer);
}

// What shots and the use ray see by default: everything but the player's own capsule.
inline constexpr uint32_t kShotMask = ~layerBit(kPlayerLayer);

}  // namespace rf
