// A scratch directory for one test: made fresh under the system's temporary folder, removed with
// everything in it when the object goes, so runs in parallel never share or leave files.
#pragma once

#include <stdlib.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace rf::test {

class TempDir {
public:
    explicit TempDir(std::string_view prefix = "rf-test") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) {
            throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
        }
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    // The path of `relative` inside the directory (nothing is made).
    std::string file(std::string_view relative) const { return (path_ / relative).string(); }

    // Writes `bytes` to `relative`, making the folders on the way; returns its path.
    std::string write(std::string_view relative, std::string_view bytes) const {
        const std::filesystem::path target = path_ / relative;
        std::filesystem::create_directories(target.parent_path());
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::system_error(EIO, std::generic_category(), "write " + target.string());
        return target.string();
    }
    std::string write(std::string_view relative, const std::vector<uint8_t>& bytes) const {
        return write(relative,
                     std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

private:
    std::filesystem::path path_;
};

}  // namespace rf::test
