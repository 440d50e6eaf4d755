#pragma once

#include <string>

#include "platform/render/MeshData.h"

namespace rf {

inline constexpr size_t kMaxGltfVertices = 1u << 20;

// Reads every triangle primitive of a glTF 2.0 file (.gltf with its buffers, or .glb) into
// one mesh: node transforms applied, materials' base colours and COLOR_0 baked into the
// vertex colours, and the file's right-handed axes turned into the game's left-handed ones
// (the model still faces +Z). A model is drawn with one texture: when its materials show a
// base-colour picture (all of them the same one) it is decoded into `out->texture`. False with
// `error` set when the file does not load, holds no triangles, or textures its parts from more
// than one picture (or only some of them).
bool loadGltfMesh(const std::string& path, MeshData* out, std::string* error);

}  // namespace rf
