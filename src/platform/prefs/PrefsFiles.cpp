/*
 * Prepares the directory a preferences file lives in and moves an unusable file out of the way
 * under a new name. tryOpen calls ensureDirectory before it inspects the file. moveDamagedFile
 * picks an unused name, renames SQLite's companion files and then the main file, and logs a
 * warning once all of that has worked. Failures come back as false with the reason in `why`.
 */
#include "platform/prefs/PrefsStore.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/prefs/PrefsStoreInternal.h"

namespace rf {

using namespace prefs_internal;

namespace {

constexpr std::array<std::string_view, 3> kCompanionSuffixes{"-wal", "-shm", "-journal"};

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// A name counts as taken if just a companion of it is left, because rename would silently replace
// that file.
bool nameTaken(const std::string& name) {
    if (exists(name)) return true;
    for (std::string_view suffix : kCompanionSuffixes) {
        if (exists(name + std::string(suffix))) return true;
    }
    return false;
}

std::string freeAsideName(const std::string& path) {
    std::string base = path + ".corrupt-" + timestamp();
    std::string name = base;
    // Two moves within the same second share a timestamp, so the second gets "-2", the next "-3".
    for (int n = 2; nameTaken(name); ++n) name = base + "-" + std::to_string(n);
    return name;
}

// Companions go first: a stale -wal left next to a fresh file would be replayed into it.
bool moveWithCompanions(const std::string& from, const std::string& to, std::string& why) {
    std::error_code ec;
    for (std::string_view suffix : kCompanionSuffixes) {
        std::string companion = from + std::string(suffix);
        if (!exists(companion)) continue;
        fs::rename(companion, to + std::string(suffix), ec);
        if (ec) {
            why = "cannot move " + companion + ": " + ec.message();
            return false;
        }
    }
    fs::rename(from, to, ec);
    if (ec) {
        why = "cannot move " + from + " to " + to + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace

namespace prefs_internal {

// Creates missing parents one level at a time so each new directory is private to the user.
bool ensureDirectory(const fs::path& dir, std::string& why) {
    std::error_code ec;
    // An empty path is what parent_path gives for a bare file name, meaning the current directory.
    if (dir.empty() || fs::is_directory(dir, ec)) return true;
    // The root is its own parent, so comparing the two ends the recursion there.
    if (dir.has_parent_path() && dir.parent_path() != dir &&
        !ensureDirectory(dir.parent_path(), why)) {
        return false;
    }
    if (::mkdir(dir.c_str(), 0700) == 0) return true;
    // Saved at once, since the is_directory call below may overwrite errno.
    int error = errno;
    // Another process may have created the directory since the check above, which is just as good.
    if (error == EEXIST && fs::is_directory(dir, ec)) return true;
    why = "cannot create directory " + dir.string() + ": " +
          (error == EEXIST ? "a file is in the way" : std::strerror(error));
    return false;
}

}  // namespace prefs_internal

// `why` comes in holding what is wrong with the file and is rewritten only when the move fails.
// `recovered` affects just the wording of the warning; no rows are written here.
bool PrefsStore::moveDamagedFile(std::string& why, size_t recovered) {
    std::string aside = freeAsideName(path_);
    std::string moveWhy;
    if (!moveWithCompanions(path_, aside, moveWhy)) {
        why = "it is unusable (" + why + ") and " + moveWhy;
        return false;
    }
    std::string line = "prefs: " + path_ + " is unusable (" + why + "); moved it to " + aside +
                       " and started with fresh preferences";
    if (recovered > 0) {
        line +=
            ", keeping the " + std::to_string(recovered) + " value(s) of it whose checksums hold";
    }
    log_.warning(line);
    return true;
}

}  // namespace rf
