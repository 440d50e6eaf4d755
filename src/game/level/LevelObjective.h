#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/TypeRegistry.h"

namespace rf {
class Button;
class Text;
}  // namespace rf

namespace game {

// The objective panel shown when a level starts: what to do and what it pays.
class LevelObjective : public rf::Component {
public:
    rf::ObjectRef _panel;
    rf::Ref<rf::Text> _objectiveTxt;
    rf::Ref<rf::Text> _rewardTxt;
    rf::Ref<rf::Button> CloseBtn;
    rf::ObjectRef Banner_objective;

    void setObjectivePanel(std::string obj, std::string reward, int32_t levelNo);
    void ClosingPanel();

    void onEnable();

    static void describe(rf::TypeBuilder<LevelObjective>& t);
};

}  // namespace game
