#pragma once

// What the preferences store's sources share beyond its header: statements and errors of
// SQLite, the stored kinds and values compared, the text of the log, and the directory of the
// file.

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/PrefsStore.h"

namespace rf::prefs_internal {

namespace fs = std::filesystem;

// A frame commit must not stall the frame when another process holds the write lock: it just
// tries again next frame. Save and quit can afford to wait a little.
constexpr int kFrameBusyTimeoutMs = 5;
constexpr int kPatientBusyTimeoutMs = 1000;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

Statement prepare(sqlite3* db, const char* sql, int& rc);

bool exists(const std::string& path);
std::string describeError(sqlite3* db, const std::string& path);
int exec(sqlite3* db, const char* sql);

int kindToColumn(PrefKind kind);  // the kind column: 0 int, 1 float, 2 string
bool sameValue(const PrefValue& a, const PrefValue& b);

std::string inQuotes(std::string_view text);
std::string shown(const PrefValue& value);
std::string nameSome(const std::vector<std::string>& names);

bool ensureDirectory(const fs::path& dir, std::string& why);

}  // namespace rf::prefs_internal
