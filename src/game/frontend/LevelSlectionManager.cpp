/*
 * Marks the stored level some time after the grid opens, then lets the player move the mark and
 * remembers the choice in memory. onFrame keeps starting WaitToUpdateUnlock until a run has
 * cleared `once`; LevelSelectionButtons then works on the same markers. Markers and the audio
 * source are held as references and resolved at each use, so one that has gone is passed over. The
 * choice is kept as an index and turned into a catalogue record on demand.
 */
#include "game/frontend/LevelSlectionManager.h"

#include <string>

#include "game/progress/GameData.h"
#include "game/progress/PersistedKeys.h"
#include "game/template/StartPanel.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"

namespace game {

// Static, so all instances share it and it outlives any one grid; it stays 0 until an opening run
// finishes.
int32_t LevelSlectionManager::indexLevel = 0;

std::string LevelSlectionManager::where() const {
    return "LevelSlectionManager on \"" + object().path() + "\"";
}

// The key, not the message, decides what counts as a repeat: once "imageButton" is reported, a
// missing marker at another index stays silent.
void LevelSlectionManager::reportOnce(const std::string& key, const std::string& message) {
    if (reported_.insert(key).second) log().error(message);
}

void LevelSlectionManager::onFirstFrame() {
    log().info("Load selection");
    if (rf::AudioSource* a = object().get<rf::AudioSource>()) {
        audi = world().refTo(*a);
    } else {
        reportOnce("audi", where() + ": no audio source on its object; choices play no sound");
    }
}

void LevelSlectionManager::onFrame() {
    if (!once) return;
    // Finished runs are dropped before the new one is added, which keeps the list to about as many
    // entries as there are frames in the wait, roughly 30 at 60 frames a second.
    std::erase_if(opening_, [this](rf::RoutineId id) { return !isRoutineRunning(id); });
    opening_.push_back(startRoutine(WaitToUpdateUnlock()));
}

size_t LevelSlectionManager::openingRuns() const {
    size_t n = 0;
    // Each id is tested because onFrame stops pruning once `once` is false, so the list can still
    // hold finished runs.
    for (rf::RoutineId id : opening_) n += isRoutineRunning(id) ? 1 : 0;
    return n;
}

rf::Routine LevelSlectionManager::WaitToUpdateUnlock() {
    co_await rf::seconds(kOpeningSeconds);
    // Read after the wait, so a value stored during it is the one that counts.
    firstUnlock = keys::read(prefs(), keys::UnlockNum);
    // A stored value outside the markers (negative, or past the last) marks nothing.
    if (firstUnlock >= 0 && static_cast<size_t>(firstUnlock) < imageButton.size()) {
        if (rf::Object* marker = world().get(imageButton[static_cast<size_t>(firstUnlock)])) {
            marker->setActive(true);
        } else {
            reportOnce("imageButton", where() + ": imageButton[" + std::to_string(firstUnlock) +
                                          "] is not set (or its object is gone)");
        }
    } else {
        // The value is part of the key, so each different bad value is reported once.
        reportOnce("unlockNum " + std::to_string(firstUnlock),
                   where() + ": \"unlockNum\" holds " + std::to_string(firstUnlock) +
                       ", which is no level of this grid (it has " +
                       std::to_string(imageButton.size()) + "); no level marked");
    }
    indexLevel = firstUnlock;
    once = false;
}

void LevelSlectionManager::LevelSelectionButtons(int32_t any) {
    for (size_t i = 0; i < imageButton.size(); ++i) {
        rf::Object* marker = world().get(imageButton[i]);
        // Compared as signed 64-bit numbers, so -1 matches no marker instead of turning into a
        // huge index. With four markers, 2 shows marker 2 and hides 0, 1 and 3; -1 or 4 hides them
        // all and goes no further.
        const bool chosen = static_cast<int64_t>(i) == any;
        if (marker) marker->setActive(chosen);
        if (!chosen) continue;
        log().info(std::to_string(any) + "any value");
        if (const GameData* data = GameData::instance(world())) {
            // Only a level the catalogue holds is taken; another index leaves the last choice.
            if (data->findLevel(0, any)) {
                selected_ = any;
                log().info("Level " + std::to_string(any) + " selected level");
            } else {
                log().warning(where() + ": the catalogue has no level " + std::to_string(any));
            }
        }
        // Played for any index that has a marker entry, whether or not the catalogue accepted the
        // level.
        if (rf::AudioSource* a = world().get(audi)) a->playOneShot(selectSound, 1.0f);
        log().info("Indexlevel is :" + std::to_string(indexLevel));
    }
}

const Level* LevelSlectionManager::selectedLevel() const {
    const GameData* data = GameData::instance(world());
    // -1 stands for no choice yet and must not reach the catalogue.
    return data && selected_ >= 0 ? data->findLevel(0, selected_) : nullptr;
}

void LevelSlectionManager::PlayButton() {
    StartPanel::first = false;
    world().scenes().load(kMenuScene);
}

void LevelSlectionManager::describe(rf::TypeBuilder<LevelSlectionManager>& t) {
    using L = LevelSlectionManager;
    t.field("selectSound", &L::selectSound);
    t.state("audi", &L::audi);
    t.field("imageButton", &L::imageButton);
    t.classField("indexLevel", &L::indexLevel);
    t.state("firstUnlock", &L::firstUnlock);
    t.field("once", &L::once);
    t.lookup<&L::selectedLevel>("_selectedLevel");
    t.state("selectedIndex", &L::selected_);

    t.op("LevelSelectionButtons", &L::LevelSelectionButtons);
    t.op("PlayButton", &L::PlayButton);
}

}  // namespace game
