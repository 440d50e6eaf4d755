/*
 * Publishes one catalogue through Instance and looks up its missions and levels by zero-based
 * index. The getSelected methods log a bad index, while findLevel just returns null. The pointers
 * they return go straight into the Missions vectors, so replacing or resizing those leaves them
 * dangling.
 */
#include "game/progress/GameData.h"

#include <string>

#include "platform/core/Log.h"

namespace game {

rf::Ref<GameData> GameData::Instance;

void GameData::onCreate() {
    if (!world().get(Instance)) {
        Instance = world().refTo(*this);
        // An empty catalogue is accepted and counted as 0 levels, since Missions[0] must not be
        // read then.
        size_t levels = Missions.empty() ? 0 : Missions[0].Levels.size();
        log().info("catalogue ready: " + std::to_string(Missions.size()) + " mission(s), " +
                   std::to_string(levels) + " levels in the first");
    } else {
        world().destroy(object());
    }
    world().keepAcrossLoads(object());
}

const Mission* GameData::getSelectedMission(int32_t _missionNumber) {
    // With 2 missions, 0 and 1 pass while -1 and 2 are refused; an empty catalogue refuses every
    // index.
    if (_missionNumber < 0 || static_cast<size_t>(_missionNumber) >= Missions.size()) {
        log().error("GameData: no mission " + std::to_string(_missionNumber) + " (the catalogue has " +
                    std::to_string(Missions.size()) + ")");
        return nullptr;
    }
    return &Missions[static_cast<size_t>(_missionNumber)];
}

const Level* GameData::getSelectedLevel(int32_t _missionNumber, int32_t _levelNumber) {
    const Mission* mission = getSelectedMission(_missionNumber);
    // getSelectedMission has already logged the reason, so a bad mission gives one error, not two.
    if (!mission) return nullptr;
    const Level* level = findLevel(_missionNumber, _levelNumber);
    // The mission is known to exist by now, so null can only mean a level index out of range.
    if (!level) {
        log().error("GameData: mission " + std::to_string(_missionNumber) + " has no level " +
                    std::to_string(_levelNumber) + " (it has " +
                    std::to_string(mission->Levels.size()) + ")");
    }
    return level;
}

const Level* GameData::findLevel(int32_t _missionNumber, int32_t _levelNumber) const {
    if (_missionNumber < 0 || static_cast<size_t>(_missionNumber) >= Missions.size())
        return nullptr;
    const std::vector<Level>& levels = Missions[static_cast<size_t>(_missionNumber)].Levels;
    if (_levelNumber < 0 || static_cast<size_t>(_levelNumber) >= levels.size()) return nullptr;
    return &levels[static_cast<size_t>(_levelNumber)];
}

void GameData::describe(rf::TypeBuilder<GameData>& t) {
    t.field("Missions", &GameData::Missions);
    t.classField("Instance", &GameData::Instance);
    t.op("getSelectedLevel", &GameData::getSelectedLevel);
    t.op("getSelectedMission", &GameData::getSelectedMission);
}

}  // namespace game
