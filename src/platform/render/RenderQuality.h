#pragma once

#include <cstdint>
#include <string_view>

namespace rf {

// How much the renderer spends on a frame. Low is for two-core phones (and software
// rasterisers): no multisampling, no shadows, a smaller 3D view stretched to the screen (the HUD
// stays sharp), fewer particles and marks. Medium is the look the levels are authored for.
enum class RenderQuality : uint8_t { Low, Medium, High };

struct QualitySettings {
    int32_t samples = 4;         // multisampling of offscreen pictures; 0 none
    bool shadows = true;         // the sun's shadow map
    float shadowReach = 1.0f;    // times the scene's shadow distance
    float renderScale = 1.0f;    // of the 3D view's pixels, each way
    bool clouds = true;          // the sky's drifting cloud layer (its dearest part)
    int32_t maxParticles = 600;  // drawn in a frame, the nearest kept
    float particleShare = 1.0f;  // of each burst and stream emitted (at least one)
    int32_t maxMarks = 128;      // bullet marks drawn, the newest kept
};

const QualitySettings& qualitySettings(RenderQuality quality);
// "low", "medium", "high".
const char* qualityName(RenderQuality quality);
// False for anything else (case matters: the names are stored and typed as they are).
bool parseQuality(std::string_view name, RenderQuality* out);

}  // namespace rf
