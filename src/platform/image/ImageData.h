#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rf {

// A picture in memory, RGBA8, rows from the top. `version` changes whenever the pixels do,
// so the renderer knows when to upload it again.
struct ImageData {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;
    uint32_t version = 1;
    std::string name;  // file or purpose, for messages
};

}  // namespace rf
