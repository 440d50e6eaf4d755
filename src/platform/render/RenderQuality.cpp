/*
 * Maps a quality level to its row of render settings and to its stored name, and a name back to a
 * level. Both tables are read by the enum's numeric value, so their order has to follow it.
 */
#include "platform/render/RenderQuality.h"

namespace rf {

namespace {

// Indexed by RenderQuality.
constexpr QualitySettings kPresets[] = {
    {.samples = 0,
     .shadows = false,
     .shadowReach = 0.0f,
     .renderScale = 0.4f,
     .clouds = false,
     .maxParticles = 160,
     .particleShare = 0.5f,
     .maxMarks = 48},
    {.samples = 4,
     .shadows = true,
     .shadowReach = 1.0f,
     .renderScale = 1.0f,
     .maxParticles = 600,
     .maxMarks = 128},
    {.samples = 4,
     .shadows = true,
     .shadowReach = 1.6f,
     .renderScale = 1.0f,
     .maxParticles = 1500,
     .maxMarks = 256},
};
constexpr const char* kNames[] = {"low", "medium", "high"};

}  // namespace

const QualitySettings& qualitySettings(RenderQuality quality) {
    return kPresets[static_cast<size_t>(quality)];
}

const char* qualityName(RenderQuality quality) {
    return kNames[static_cast<size_t>(quality)];
}

// Compares exactly and leaves *out untouched when no name matches, so a caller's earlier value
// survives a failed parse.
bool parseQuality(std::string_view name, RenderQuality* out) {
    for (size_t i = 0; i < std::size(kNames); ++i) {
        if (name == kNames[i]) {
            *out = static_cast<RenderQuality>(i);
            return true;
        }
    }
    return false;
}

}  // namespace rf
