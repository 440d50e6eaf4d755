/*
 * Turns one glTF accessor into a flat float array. The accessor leads to a buffer view and that to
 * a buffer; each index and the whole byte range are checked before the first element is read.
 * Every failure returns before the output is resized, so the caller's vector changes only on
 * success.
 */
#include "platform/animation/GltfAccessor.h"

#include <cstdint>
#include <cstring>

namespace rf {

namespace {

// Returns false so that a check can report and leave in one statement; callers that want no
// message pass null.
bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// Multi-byte values are copied out with memcpy because the pointer may not be aligned for their
// type.
float component(const unsigned char* p, int type, bool normalized) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float f;
            std::memcpy(&f, p, sizeof f);
            return f;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            // A normalized byte of 255 becomes 1.0 and 51 becomes 0.2.
            return normalized ? static_cast<float>(*p) / 255.0f : static_cast<float>(*p);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t v;
            std::memcpy(&v, p, sizeof v);
            return normalized ? static_cast<float>(v) / 65535.0f : static_cast<float>(v);
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            uint32_t v;
            std::memcpy(&v, p, sizeof v);
            return static_cast<float>(v);
        }
        default:
            return 0.0f;
    }
}

}  // namespace

bool readGltfAccessor(const tinygltf::Model& model, int index, int components,
                      std::vector<float>* out, std::string* error) {
    if (index < 0 || static_cast<size_t>(index) >= model.accessors.size())
        return fail(error, "an accessor index is out of range");
    const tinygltf::Accessor& a = model.accessors[static_cast<size_t>(index)];
    if (a.sparse.isSparse) return fail(error, "sparse accessors are not supported");
    if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= model.bufferViews.size())
        return fail(error, "an accessor has no buffer view");
    const tinygltf::BufferView& view = model.bufferViews[static_cast<size_t>(a.bufferView)];
    if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= model.buffers.size())
        return fail(error, "a buffer view has no buffer");
    const auto& data = model.buffers[static_cast<size_t>(view.buffer)].data;
    const int have = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    const int stride = a.ByteStride(view);
    // tinygltf answers -1 for types and strides it cannot make sense of, so these are turned away
    // here, before the casts to size_t below.
    if (have < components || size <= 0 || stride <= 0)
        return fail(error, "an accessor has an unexpected type");
    if (a.count > kMaxGltfElements) return fail(error, "an accessor is too large");
    const size_t start = view.byteOffset + a.byteOffset;
    const size_t element = static_cast<size_t>(size) * static_cast<size_t>(have);
    // An empty accessor skips the range check, since count - 1 would wrap around; it gives an
    // empty output and true.
    if (a.count > 0) {
        // The last element needs only its own bytes, not a full stride: 3 elements of 12 bytes at
        // stride 16 end at 2 * 16 + 12 = 44 bytes, not 48.
        const size_t last = start + (a.count - 1) * static_cast<size_t>(stride) + element;
        if (last > data.size() || last > view.byteOffset + view.byteLength)
            return fail(error, "an accessor reaches past its buffer");
    }
    out->resize(a.count * static_cast<size_t>(components));
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = data.data() + start + i * static_cast<size_t>(stride);
        // Steps by the stored component size, so the extra components of a wider element are
        // passed over.
        for (int c = 0; c < components; ++c) {
            (*out)[i * static_cast<size_t>(components) + static_cast<size_t>(c)] =
                component(p + c * size, a.componentType, a.normalized);
        }
    }
    return true;
}

}  // namespace rf
