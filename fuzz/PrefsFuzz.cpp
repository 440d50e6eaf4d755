// The preferences store opened on a file of any bytes, as a damaged device would leave it:
// opened for play (damaged rows dropped, a foreign file moved aside), then read by
// `prefs dump`, which must never change it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"

namespace {

// Every read a game makes, each kind asked of every key, then a change of each kind.
void play(rf::PrefsStore& store) {
    for (const auto& [key, value] : store.entries()) {
        (void)store.getInt(key, 7);
        (void)store.getFloat(key, 7.0f);
        (void)store.getString(key, "seven");
        if (!store.hasKey(key) || !store.find(key)) std::abort();  // entries() listed it
    }
    (void)rf::formatPrefsDump(store);
    store.setInt("TotalCash", 100);
    store.setFloat("Sensitivity", 0.5f, rf::PrefOrigin::Player);
    store.setString("Loadout", "pistol");
    store.deleteKey("Tutorial");
    (void)store.commitIfDirty(rf::CommitPoint::SceneChange);
    if (store.loaded() && store.getInt("TotalCash") != 100) std::abort();  // a write is read back
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const rf::fuzz::ScratchDir& dir = rf::fuzz::scratch();
    dir.clear();
    const std::string path = dir.file("prefs.db");

    rf::fuzz::writeFile(path, data, size);
    rf::Log log;
    log.setEcho(false);
    if (std::unique_ptr<rf::PrefsStore> snapshot = rf::PrefsStore::openSnapshot(path, log))
        (void)rf::formatPrefsDump(*snapshot);

    // The same clock every run: reopening is spaced by it, and must not depend on the machine.
    double now = 0.0;
    std::unique_ptr<rf::PrefsStore> store =
        rf::PrefsStore::openFile(path, log, [&now] { return now += 1.0; });
    play(*store);
    store.reset();

    // What the game wrote reads back in the next run.
    std::unique_ptr<rf::PrefsStore> again =
        rf::PrefsStore::openFile(path, log, [&now] { return now += 1.0; });
    if (again->loaded() && !again->inMemory() && again->getInt("TotalCash") != 100) std::abort();
    return 0;
}
