// What the game's tests share: an engine that keeps its log and preferences to itself and knows
// the platform's and the game's types, and test names taken from the rows of a case table.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/GameTypes.h"
#include "game/autoplay/AutoPlayBot.h"
#include "game/enemies/TerroristAI.h"
#include "game/frontend/LevelSlectionManager.h"
#include "game/frontend/SoundController.h"
#include "game/level/GameplayController.h"
#include "game/monetization/AdsConfig.h"
#include "game/monetization/AdsController.h"
#include "game/monetization/EventLogger.h"
#include "game/monetization/N_Mediation.h"
#include "game/progress/GameData.h"
#include "game/progress/GameManager.h"
#include "game/template/HorseController.h"
#include "game/template/PlayerSelectionManger.h"
#include "game/template/StartPanel.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/sdk/Analytics.h"
#include "support/CaseName.h"
#include "support/QuietEngine.h"
#include "support/TempDir.h"

namespace game_test {

using rf::test::quietEngineConfig;

inline void registerAll(rf::TypeRegistry& r) {
    rf::registerPlatformTypes(r);
    game::registerTypes(r);
}

// The ad network and analytics as a fresh process has them, and the adapters not yet made.
// Analytics is initialised, as the ads controller of any scene leaves it: the game's events
// are recorded (a test of what comes before that resets it again).
inline void resetAds(uint64_t seed = 0) {
    game::N_Mediation::_instance.reset();
    game::N_Mediation_Banner::_instance.reset();
    game::EventLogger::local.reset();
    game::AdsController::Reporting.reset();
    game::AdsConfig::reset();
    rf::AdNetwork::shared().reset(seed);
    rf::Analytics::shared().reset();
    rf::Analytics::shared().initialise({});
}

// Class-wide values outlive worlds: each test starts and ends with them as a fresh game has them.
inline void resetSharedState() {
    game::GameplayController::next = false;
    game::TerroristAI::giveReward = false;
    game::AutoPlayBot::engaged = false;
    game::GameManager::instance = {};
    game::GameData::Instance = {};
    game::SoundController::instance_ = {};
    resetAds();
    game::StartPanel::first = true;
    game::LevelSlectionManager::indexLevel = 0;
    game::PlayerSelectionManger::playerNum = 0;
    game::HorseController::horseSelect = false;
}

using rf::test::CaseName;

// --- sound -------------------------------------------------------------------------------------
// The sound controller as the scenes have it (tools/frontend_settings.py): a looping music
// source and an effects source below it, and the shipped clips.

struct SoundClips {
    const char* menuMusic = "music_menu";
    const char* btnClickSound = "ui_click";
    const char* ingameMusic = "music_level";
    const char* gameOverMusic = "game_over";
    const char* gameComplete = "level_complete";
    const char* cashCountSound = "cash_count";
    const char* checkPointSound = "checkpoint";
    const char* playButtonClick = "ui_confirm";
    const char* rewardSound = "reward";

    std::vector<const char*> all() const {
        return {menuMusic,      btnClickSound,   ingameMusic,     gameOverMusic, gameComplete,
                cashCountSound, checkPointSound, playButtonClick, rewardSound};
    }
};
inline const SoundClips kClips;

// Built inactive and switched on whole, as a scene load does.
inline game::SoundController& addSoundController(rf::World& world,
                                                 const std::string& name = "SoundController") {
    rf::Object& root = world.createObject(name);
    root.setActive(false);
    rf::AudioSource& music = world.createObject("Music", &root).add<rf::AudioSource>();
    music.loop = true;
    music.playOnAwake = false;
    rf::AudioSource& effects = world.createObject("Effects", &root).add<rf::AudioSource>();
    effects.playOnAwake = false;
    game::SoundController& s = root.add<game::SoundController>();
    s.menuMusic = kClips.menuMusic;
    s.btnClickSound = kClips.btnClickSound;
    s.ingameMusic = kClips.ingameMusic;
    s.gameOverMusic = kClips.gameOverMusic;
    s.gameComplete = kClips.gameComplete;
    s.cashCountSound = kClips.cashCountSound;
    s.checkPointSound = kClips.checkPointSound;
    s.playButtonClick = kClips.playButtonClick;
    s.rewardSound = kClips.rewardSound;
    s.audioLoop = world.refTo(music);
    s.audioPlayOneShoot = world.refTo(effects);
    root.setActive(true);
    return s;
}

// The same as a scene file's root object named `name`.
inline rf::Json soundControllerObject(const std::string& name = "SoundController") {
    const rf::Json fields = {{"menuMusic", kClips.menuMusic},
                             {"btnClickSound", kClips.btnClickSound},
                             {"ingameMusic", kClips.ingameMusic},
                             {"gameOverMusic", kClips.gameOverMusic},
                             {"gameComplete", kClips.gameComplete},
                             {"cashCountSound", kClips.cashCountSound},
                             {"checkPointSound", kClips.checkPointSound},
                             {"playButtonClick", kClips.playButtonClick},
                             {"rewardSound", kClips.rewardSound},
                             {"audioLoop", name + "/Music:AudioSource"},
                             {"audioPlayOneShoot", name + "/Effects:AudioSource"}};
    auto source = [](const char* child, bool loop) {
        return rf::Json{
            {"name", child},
            {"components",
             {{{"type", "AudioSource"}, {"fields", {{"loop", loop}, {"playOnAwake", false}}}}}}};
    };
    return {{"name", name},
            {"components", {{{"type", "SoundController"}, {"fields", fields}}}},
            {"children", {source("Music", true), source("Effects", false)}}};
}

// Half a second of silence under each clip name, for an assets folder of a test's own.
inline void writeSilentClips(const rf::test::TempDir& assets) {
    constexpr uint32_t kRate = 22050;
    constexpr uint32_t kBytes = kRate;  // 16-bit mono
    auto le = [](std::string& b, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    std::string wav = "RIFF";
    le(wav, 36 + kBytes, 4);
    wav += "WAVEfmt ";
    le(wav, 16, 4);
    le(wav, 1, 2);
    le(wav, 1, 2);
    le(wav, kRate, 4);
    le(wav, kRate * 2, 4);
    le(wav, 2, 2);
    le(wav, 16, 2);
    wav += "data";
    le(wav, kBytes, 4);
    wav.append(kBytes, '\0');
    for (const char* clip : kClips.all()) assets.write("audio/" + std::string(clip) + ".wav", wav);
}

// Plays of `clip` the world's audio has recorded.
inline size_t playsOf(rf::World& world, std::string_view clip) {
    const rf::AudioSystem* audio = world.findService<rf::AudioSystem>();
    if (!audio) return 0;
    size_t n = 0;
    for (const rf::SoundPlay& p : audio->recentPlays()) n += p.clip == clip ? 1 : 0;
    return n;
}

}  // namespace game_test
