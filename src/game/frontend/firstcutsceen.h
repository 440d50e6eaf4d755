#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"

namespace game {

// Three pictures in turn (6 s, then 7 s, then the last one stays) with a skip button that goes
// on to the pre-level screen.
class firstcutsceen : public rf::Component {
public:
    static constexpr float kFirstSeconds = 6.0f;
    static constexpr float kSecondSeconds = 7.0f;
    static constexpr int32_t kSkipScene = 2;

    rf::ObjectRef Image1;
    rf::ObjectRef Image2;
    rf::ObjectRef Image3;

    void onFirstFrame();
    void skip();

    rf::Routine Images();

    static void describe(rf::TypeBuilder<firstcutsceen>& t);

private:
    void show(rf::ObjectRef image, const char* field, bool shown);
};

}  // namespace game
