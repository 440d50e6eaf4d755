#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/template/ScreenParts.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/TypeRegistry.h"

namespace rf {
class AudioSource;
class Button;
}  // namespace rf

namespace game {

// The gun carousel: three guns on a strip (`todo`) that slides one gun along per press, the
// gun under the frame shown and the others hidden. `up` is usable unless the first gun is
// shown and `down` unless the last is; the scene wires `up` to DownMoveButton and `down` to
// UpMoveButton, which is what keeps counterTodo within 0..2 and each slide the right way.
class WeaponSelection : public rf::Component {
public:
    static constexpr int32_t kLastGun = 2;

    rf::Ref<rf::Button> up;
    rf::Ref<rf::Button> down;
    std::string selectSound;
    rf::Ref<rf::AudioSource> audi;
    std::vector<rf::ObjectRef> guns;
    rf::ObjectRef todo;  // carries the strip's WidgetAnimation
    int32_t counterTodo = 0;
    bool gunChange = false;

    void onFirstFrame();
    void onFrame();

    void UpMoveButton();
    void DownMoveButton();

    static void describe(rf::TypeBuilder<WeaponSelection>& t);

private:
    void slide(const char* clip);
    void setInteractable(rf::Ref<rf::Button> button, const char* field, bool on);

    ScreenParts parts_{*this};
};

}  // namespace game
