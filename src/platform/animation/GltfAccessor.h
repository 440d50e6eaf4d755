#pragma once

#include <tiny_gltf.h>

#include <string>
#include <vector>

// What the glTF readers (rigs here, meshes in the renderer) share: an accessor's elements as
// floats, read only after every byte it names has been checked to lie inside its buffer.
namespace rf {

inline constexpr size_t kMaxGltfElements = 3u << 20;

// `components` per element (an accessor with more keeps only the first ones); integers come
// as their values, normalized ones as 0..1. False with `error` set for a bad index, a sparse
// or oversized accessor, or one that reaches past its buffer.
bool readGltfAccessor(const tinygltf::Model& model, int index, int components,
                      std::vector<float>* out, std::string* error);

}  // namespace rf
