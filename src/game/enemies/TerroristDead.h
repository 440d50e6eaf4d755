#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/TypeRegistry.h"

namespace rf {
class AudioSource;
}

namespace game {

// A dead body lying in a level: one death cry when it appears, gone `deadTime` seconds later.
class TerroristDead : public rf::Component {
public:
    rf::Ref<rf::AudioSource> Audios;  // the object's own, taken on the first frame
    float deadTime = 3.0f;
    std::vector<std::string> DeadSounds;

    void onFirstFrame();

    static void describe(rf::TypeBuilder<TerroristDead>& t);

private:
    void cry();
};

}  // namespace game
