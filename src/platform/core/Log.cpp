/*
 * Stores each line in memory, then copies it to stderr and to an opened file where those apply.
 * Positions count lines ever written, so a mark from sequence() outlives the dropping of old
 * lines. Between calls sequence_ equals firstKept_ plus lines_.size(), which write and clear must
 * both keep true.
 */
#include "platform/core/Log.h"

#include <cerrno>
#include <cstring>

namespace rf {

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

Log::Log() = default;
Log::~Log() = default;

void Log::write(LogLevel level, std::string_view text) {
    if (lines_.size() >= kMaxKeptLines) {
        // Dropping a quarter at once, 50,000 of 200,000, makes the costly front erase happen once
        // per 50,000 writes.
        size_t drop = kMaxKeptLines / 4;
        lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(drop));
        firstKept_ += drop;
    }
    lines_.push_back({level, std::string(text)});
    ++sequence_;
    if (echo_ && level >= echoLevel_) {
        std::fprintf(stderr, "[%s] %.*s\n", logLevelName(level), static_cast<int>(text.size()),
                     text.data());
    }
    if (file_) {
        std::fprintf(file_.get(), "[%s] %.*s\n", logLevelName(level), static_cast<int>(text.size()),
                     text.data());
        std::fflush(file_.get());
    }
}

bool Log::openFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "a");
    if (!f) {
        error("cannot open log file " + path + ": " + std::strerror(errno));
        return false;
    }
    // Closes any file opened earlier; a failed open above leaves that one in use.
    file_.reset(f);
    return true;
}

bool Log::containsSince(uint64_t mark, std::string_view text) const {
    // With firstKept_ at 50,000, mark 120,000 starts at index 70,000; a mark older than the kept
    // lines starts at 0.
    uint64_t start = mark > firstKept_ ? mark - firstKept_ : 0;
    for (size_t i = static_cast<size_t>(start); i < lines_.size(); ++i) {
        if (lines_[i].text.find(text) != std::string::npos) return true;
    }
    return false;
}

size_t Log::countContaining(std::string_view text) const {
    size_t n = 0;
    for (const Line& line : lines_) {
        if (line.text.find(text) != std::string::npos) ++n;
    }
    return n;
}

void Log::clear() {
    firstKept_ = sequence_;
    lines_.clear();
}

}  // namespace rf
