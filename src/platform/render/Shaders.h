#pragma once

// The renderer's GLSL ES 3.00 programs. Attribute locations are fixed here and shared with
// the vertex layouts in RenderDevice.cpp.
namespace rf::shaders {

// GPU skinning for the vertex programs below, placed between their defines and their body:
// per-vertex joints 10 and weights 11, the palette texture uPalette.
extern const char* const kSkinning;
// Lit meshes: per-vertex position 0, normal 1, uv 2, colour 3; per-instance model matrix
// 4..7, tint 8 and parameters 9 (x = emissive, y = the first palette joint). No #version
// line: the device prepends it and the variant's defines.
extern const char* const kLitVertex;
extern const char* const kLitFragment;
// Depth only, for the sun's shadow map; same attributes as the lit program, and like it
// without its #version line (SKINNED is its one define).
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
// A gradient sky over the whole viewport from one triangle, no attributes.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// Camera-facing soft sprites and decals: position 0, uv 1, colour 2, parameters 3.
extern const char* const kBillboardVertex;
extern const char* const kBillboardFragment;
// The overlay in screen pixels: position 0, uv 1, colour 2.
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

}  // namespace rf::shaders
