#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"

struct sqlite3;
struct sqlite3_stmt;

namespace rf {

enum class PrefKind { Int, Float, String };
const char* prefKindName(PrefKind kind);  // "int", "float", "string"

struct PrefValue {
    PrefKind kind = PrefKind::Int;
    int32_t i = 0;
    float f = 0.0f;
    std::string s;
};

enum class PrefsStatus { Ok, Failed };

// The device's key-value store. Reads and writes go to an in-memory cache; changes are
// committed to SQLite in one transaction by commitIfDirty() (the engine calls it at the end of
// every frame, on scene change and on quit) and by save(). A failed commit is logged with its
// reason and kept pending for the next try; nothing is thrown into game code.
class PrefsStore {
public:
    // Opens (or creates) the store at `path`. A corrupt or foreign file is moved aside as
    // "<path>.corrupt-<timestamp>" and a fresh store starts. When the file cannot be created
    // (read-only directory, ...) the store works from memory and keeps trying on each commit.
    static std::unique_ptr<PrefsStore> openFile(const std::string& path, Log& log);
    // A store that never touches the disk (tests).
    static std::unique_ptr<PrefsStore> openInMemory(Log& log);
    // $XDG_DATA_HOME/ridgefire/prefs.db, falling back to ~/.local/share/ridgefire/prefs.db.
    static std::string defaultPath();

    // Only the factories above can make the key, so a store is always opened through them.
    class ConstructionKey {
        friend class PrefsStore;
        ConstructionKey() = default;
    };
    PrefsStore(ConstructionKey, std::string path, Log& log);
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // A read of an absent key, or of a key stored with another kind, returns the default.
    int32_t getInt(std::string_view key, int32_t defaultValue = 0) const;
    float getFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string getString(std::string_view key, std::string_view defaultValue = "") const;
    bool hasKey(std::string_view key) const;
    std::optional<PrefValue> find(std::string_view key) const;

    void setInt(std::string_view key, int32_t value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    void deleteKey(std::string_view key);
    void deleteAll();

    PrefsStatus save();           // commit now
    PrefsStatus commitIfDirty();  // commit when something changed since the last commit
    bool dirty() const;

    // Every key with its value, sorted by key.
    std::vector<std::pair<std::string, PrefValue>> entries() const;
    const std::string& path() const { return path_; }  // empty for an in-memory store
    bool inMemory() const { return path_.empty(); }

private:
    struct DbCloser {
        void operator()(sqlite3* db) const;
    };
    using Cache = std::map<std::string, PrefValue, std::less<>>;
    // A change per key waiting for the next commit: a value to write, or nullopt for a delete.
    // Committed entries stay in the map, inactive, so a key written every frame costs no
    // allocation once it has been written once.
    struct PendingChange {
        std::optional<PrefValue> value;
        bool active = false;
    };
    using Pending = std::map<std::string, PendingChange, std::less<>>;
    struct StatementCloser {
        void operator()(sqlite3_stmt* stmt) const;
    };
    using OwnedStatement = std::unique_ptr<sqlite3_stmt, StatementCloser>;
    enum class OpenOutcome { Opened, Damaged, Unavailable };


    void put(std::string_view key, PrefValue value);
    void markPending(std::string_view key, std::optional<PrefValue> value);
    size_t pendingCount() const;
    PrefsStatus commit(int busyTimeoutMs);
    bool openDatabase();
    OpenOutcome tryOpen(std::string& why);
    bool prepareFreshFile(sqlite3* db, std::string& why);
    void useWalJournal(sqlite3* db);
    bool moveDamagedFile(const std::string& why);
    void mergeLoaded(Cache loaded);
    bool writePending(std::string& why);
    void clearPending();
    void reportProblem(const std::string& why);
    void reportRecovered();

    std::string path_;
    Log& log_;
    std::unique_ptr<sqlite3, DbCloser> db_;
    // Prepared once per connection; declared after db_ so they are finalised before it closes.
    OwnedStatement upsert_;
    OwnedStatement remove_;
    int busyTimeoutMs_ = -1;
    Cache cache_;
    Pending pending_;
    bool clearAllPending_ = false;
    bool dirty_ = false;
    bool loaded_ = false;      // the file's rows are in the cache (always true in memory)
    std::string lastProblem_;  // last reason logged, so a failure repeating every frame logs once
};

// "KEY<TAB>KIND<TAB>VALUE" lines sorted by key, as `ridgefire prefs dump` prints them.
std::string formatPrefsDump(const PrefsStore& store);

}  // namespace rf
