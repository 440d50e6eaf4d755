#pragma once

#include <string>

#include "platform/render/MeshData.h"

namespace rf {

inline constexpr size_t kMaxGltfVertices = 1u << 20;
inline constexpr size_t kMaxSkinJoints = 255;  // a vertex names its joints in one byte

// Reads every triangle primitive of a glTF 2.0 file (.gltf with its buffers, or .glb) into
// one mesh: node transforms applied, materials' base colours and COLOR_0 baked into the
// vertex colours, and the file's right-handed axes turned into the game's left-handed ones
// (the model still faces +Z). A model is drawn with one texture: when its materials show a
// base-colour picture (all of them the same one) it is decoded into `out->texture`. A skinned
// model comes in its bind pose with its skin (joints, weights and inverse bind matrices,
// mirrored the same way); every primitive of it must be skinned. False with `error` set when
// the file does not load, holds no triangles, has a skin that does not fit its meshes, or
// textures its parts from more than one picture (or only some of them).
bool loadGltfMesh(const std::string& path, MeshData* out, std::string* error);

}  // namespace rf
