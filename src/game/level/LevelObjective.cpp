#include "game/level/LevelObjective.h"

#include <utility>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace game {

namespace {

enum MissingBit : uint32_t { kObjectiveTxt = 1, kRewardTxt = 2, kCloseBtn = 4 };

}  // namespace

// Once per field: the panel may open many times in a scene and the log should stay readable.
void LevelObjective::reportMissing(uint32_t bit, const char* field, const char* consequence) {
    if ((reported_ & bit) != 0) return;
    reported_ |= bit;
    log().error(object().path() + ": LevelObjective." + field + " is not set; " + consequence);
}

void LevelObjective::onEnable() {
    rf::Button* close = world().get(CloseBtn);
    if (!close) {
        reportMissing(kCloseBtn, "CloseBtn", "the panel has no close button");
        return;
    }
    // Dropping our earlier listener first keeps a single one however often the panel opens.
    if (closeListener_ != 0) close->removeListener(closeListener_);
    rf::World* owner = &world();
    const rf::Ref<LevelObjective> self = world().refTo(*this);
    closeListener_ = close->addListener([owner, self] {
        if (LevelObjective* panel = owner->get(self)) panel->ClosingPanel();
    });
}

void LevelObjective::onDestroy() {
    if (closeListener_ == 0) return;
    if (rf::Button* close = world().get(CloseBtn)) close->removeListener(closeListener_);
    closeListener_ = 0;
}

void LevelObjective::setObjectivePanel(std::string obj, std::string reward, int32_t levelNo) {
    (void)levelNo;
    if (rf::Text* t = world().get(_objectiveTxt)) {
        t->text = std::move(obj);
    } else {
        reportMissing(kObjectiveTxt, "_objectiveTxt", "the objective is not shown");
    }
    if (rf::Text* t = world().get(_rewardTxt)) {
        t->text = std::move(reward);
    } else {
        reportMissing(kRewardTxt, "_rewardTxt", "the reward is not shown");
    }
}

void LevelObjective::ClosingPanel() {
    object().setActive(false);
    // The banner came up with the panel; without an ads controller there is nothing to hide.
    if (rf::Object* ads = world().findByName("AdsController")) {
        ads->deliver("HideBannerAd", {}, false);
    }
}

void LevelObjective::describe(rf::TypeBuilder<LevelObjective>& t) {
    t.field("_panel", &LevelObjective::_panel);
    t.field("_objectiveTxt", &LevelObjective::_objectiveTxt);
    t.field("_rewardTxt", &LevelObjective::_rewardTxt);
    t.field("CloseBtn", &LevelObjective::CloseBtn);
    t.field("Banner_objective", &LevelObjective::Banner_objective);
    t.op("setObjectivePanel", &LevelObjective::setObjectivePanel);
    t.op("ClosingPanel", &LevelObjective::ClosingPanel);
}

}  // namespace game
