#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rf {

enum class LogLevel { Debug, Info, Warning, Error };

const char* logLevelName(LogLevel level);

// One log per engine. Lines are kept in memory (tests and the scenario runner read them),
// echoed to stderr from a chosen level up, and appended to a file when one is opened.
class Log {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    // Oldest lines are dropped past this so a long soak run cannot grow without bound.
    static constexpr size_t kMaxKeptLines = 200'000;

    Log();
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void write(LogLevel level, std::string_view text);
    void debug(std::string_view text) { write(LogLevel::Debug, text); }
    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }

    // Returns false (and logs why) when the file cannot be opened.
    bool openFile(const std::string& path);
    void setEchoLevel(LogLevel level) { echoLevel_ = level; }
    void setEcho(bool on) { echo_ = on; }

    // Lines written so far; `sequence()` counts every line ever written, so a caller can
    // remember a position and later look only at what came after it.
    const std::vector<Line>& lines() const { return lines_; }
    uint64_t sequence() const { return sequence_; }
    bool containsSince(uint64_t mark, std::string_view text) const;
    size_t countContaining(std::string_view text) const;
    void clear();

private:
    struct FileCloser {
        void operator()(std::FILE* f) const {
            if (f) std::fclose(f);
        }
    };

    std::vector<Line> lines_;
    uint64_t sequence_ = 0;     // lines ever written
    uint64_t firstKept_ = 0;    // sequence number of lines_[0]
    LogLevel echoLevel_ = LogLevel::Info;
    bool echo_ = true;
    std::unique_ptr<std::FILE, FileCloser> file_;
};

}  // namespace rf
