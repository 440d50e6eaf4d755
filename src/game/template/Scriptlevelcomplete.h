#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace game {

// The template's level-complete panel: Continue moves on to the next level (back to the first
// after the last unlocked one) and opens the template's showcase scene; Home unlocks one more
// level when the one just played was the last unlocked, and goes to the main menu, which then
// opens on level selection.
class Scriptlevelcomplete : public rf::Component {
public:
    static constexpr const char* kContinueScene = "Kestrelwood";
    static constexpr const char* kHomeScene = "MainMenu";

    void Continue();
    // "unLockLevels" is written as it comes (the new "TotalLevels" + 1, saturated but not
    // brought into the catalogue's range): every reader of it brings it in range.
    void OnHomePressed();

    static void describe(rf::TypeBuilder<Scriptlevelcomplete>& t);

private:
    void load(const char* scene);
};

}  // namespace game
