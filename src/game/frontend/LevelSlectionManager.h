#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"

namespace rf {
class AudioSource;
}

namespace game {

struct Level;

// The alternative level grid: marks the unlocked level ("unlockNum") half a second after it
// opens, marks a chosen level with a sound, and its play button hands over to the template's
// start panel in the menu scene. The choice is only shown, never stored.
//
// The opening step is started on every frame until the first run of it has finished, so the
// runs started in the first half second all arrive, each half a second after its start; one
// that arrives after a choice marks the unlocked level again beside the chosen one.
class LevelSlectionManager : public rf::Component {
public:
    static constexpr float kOpeningSeconds = 0.5f;
    static constexpr int32_t kMenuScene = 1;

    std::string selectSound;
    rf::Ref<rf::AudioSource> audi;
    std::vector<rf::ObjectRef> imageButton;  // one marker per level
    static int32_t indexLevel;               // the level marked when a grid last opened
    int32_t firstUnlock = 0;
    bool once = true;

    void onFirstFrame();
    void onFrame();

    void LevelSelectionButtons(int32_t any);
    void PlayButton();
    rf::Routine WaitToUpdateUnlock();

    // The catalogue record of the level chosen last (null before a choice, or when the
    // catalogue has no such level); looked up each time, as the catalogue may be replaced.
    const Level* selectedLevel() const;
    // Opening runs under way.
    size_t openingRuns() const;

    static void describe(rf::TypeBuilder<LevelSlectionManager>& t);

private:
    void reportOnce(const std::string& key, const std::string& message);
    std::string where() const;

    int32_t selected_ = -1;
    std::vector<rf::RoutineId> opening_;
    std::set<std::string> reported_;
};

}  // namespace game
