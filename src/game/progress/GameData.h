#pragma once

#include <cstdint>
#include <vector>

#include "game/progress/Mission.h"
#include "platform/core/Component.h"
#include "platform/core/World.h"

namespace game {

// The catalogue of missions and levels, authored in the scene. The first one created lives
// for the whole game (kept across scene loads); a copy arriving with a later scene removes
// itself, so every scene reads the same records.
class GameData : public rf::Component {
public:
    std::vector<Mission> Missions;

    // The one live catalogue; reads as empty until the first is created.
    static rf::Ref<GameData> Instance;
    static GameData* instance(const rf::World& world) { return world.get(Instance); }

    void onCreate();

    // Null (and an error in the log) for an index outside the catalogue.
    const Level* getSelectedLevel(int32_t _missionNumber, int32_t _levelNumber);
    // The same without a word, for the level a component plays: it looks its level up by
    // index whenever it needs it, since the missions can be replaced under it (a reload, a
    // script) and a kept pointer would dangle.
    const Level* findLevel(int32_t _missionNumber, int32_t _levelNumber) const;
    const Mission* getSelectedMission(int32_t _missionNumber);

    static void describe(rf::TypeBuilder<GameData>& t);
};

}  // namespace game
