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
    void onDestroy();

    static void describe(rf::TypeBuilder<LevelObjective>& t);

private:
    void reportMissing(uint32_t bit, const char* field, const char* consequence);

    int32_t closeListener_ = 0;  // ours on CloseBtn, 0 while none
    uint32_t reported_ = 0;      // one bit per field already reported missing
};

}  // namespace game
