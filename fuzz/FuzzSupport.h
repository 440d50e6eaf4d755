// What every fuzz target shares: a scratch folder of its own for the files an input becomes,
// and somewhere for output to go unseen. A target never touches the user's files: its inputs
// are written here, and the folder goes when the process ends.
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>

namespace rf::fuzz {

class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "rf-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(std::string_view relative) const { return (path_ / relative).string(); }

    // Empties the folder, so nothing one input left behind changes the next one's run.
    void clear() const {
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            std::filesystem::remove_all(entry.path());
    }

private:
    std::filesystem::path path_;
};

// The one scratch folder of this process.
inline const ScratchDir& scratch() {
    static const ScratchDir dir;
    return dir;
}

// Writes `size` bytes to `path`, making its folder; aborts when it cannot, since a target that
// silently fed nothing would fuzz nothing.
inline void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || (size > 0 && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
}

// An output stream that drops what is written (formatting still runs).
inline std::ostream& nowhere() {
    static std::ostream stream(nullptr);
    stream.clear();
    return stream;
}

}  // namespace rf::fuzz
