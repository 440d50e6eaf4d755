#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace game {

// The game's music and jingles. For now each call only leaves a line in the log, so a level
// can be checked for the sounds it asks for before the music and clips are in.
class SoundController : public rf::Component {
public:
    void InGamePlay();
    void StopMusicPlay();
    void GameComplete();
    void GameOverSound();
    void RewardSoundPlay();
    void MenuMusicPlay();
    void ButtonClickPlay();
    void PlayButtonClickPlay();

    static void describe(rf::TypeBuilder<SoundController>& t);

private:
    void note(const char* operation);
};

}  // namespace game
