#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/TypeRegistry.h"

namespace rf {
class AudioSource;
}

namespace game {

// Every piece of music and every interface sound of the game. The first one created keeps its
// object across scene loads and stays the only one: a copy arriving with a later scene removes
// itself, so the music it started plays on from screen to screen. What plays is gated by the
// player's two switches (Constant), read at every request.
//
// Music plays on the looping source, one clip at a time; everything else is a one-shot on the
// effects source, at full volume, over whatever that source already plays. The four jingles
// and effects of the results (cash count, checkpoint, game over, game complete) follow the
// music switch; clicks and the reward follow the sound switch.
class SoundController : public rf::Component {
public:
    std::string menuMusic;
    std::string btnClickSound;
    std::string ingameMusic;
    std::string gameOverMusic;
    std::string gameComplete;
    std::string cashCountSound;
    std::string checkPointSound;
    std::string playButtonClick;
    std::string rewardSound;
    rf::Ref<rf::AudioSource> audioLoop;          // the music source
    rf::Ref<rf::AudioSource> audioPlayOneShoot;  // the effects source

    // The surviving instance; empty (or gone with its world) until the first is created.
    static rf::Ref<SoundController> instance_;

    void onCreate();

    void MenuMusicPlay();
    void InGamePlay();
    void StopMusicPlay();
    void ButtonClickPlay();
    void PlayButtonClickPlay();
    void RewardSoundPlay();
    void CashCountSound();
    void CheckPointSound();
    void GameOverSound();
    void GameComplete();
    void SetPlayerPrefValue(const std::string& instrument, int32_t isEnable);

    static void describe(rf::TypeBuilder<SoundController>& t);

private:
    // One bit per field, for reporting each missing piece once.
    enum Part : uint32_t {
        kMenuMusic = 1u << 0,
        kBtnClick = 1u << 1,
        kIngameMusic = 1u << 2,
        kGameOver = 1u << 3,
        kGameComplete = 1u << 4,
        kCashCount = 1u << 5,
        kCheckPoint = 1u << 6,
        kPlayButtonClick = 1u << 7,
        kReward = 1u << 8,
        kLoopSource = 1u << 9,
        kOneShotSource = 1u << 10,
    };

    void startMusic(const std::string& clip, const char* field, Part part);
    void playOnce(const std::string& clip, const char* field, Part part);
    bool hasClip(const std::string& clip, const char* field, Part part);
    rf::AudioSource* source(rf::Ref<rf::AudioSource> ref, const char* field, Part part);
    bool firstReport(Part part);

    uint32_t reported_ = 0;
};

}  // namespace game
