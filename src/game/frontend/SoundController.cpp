#include "game/frontend/SoundController.h"

#include <string>

#include "platform/core/Log.h"

namespace game {

void SoundController::note(const char* operation) {
    log().info(std::string("SoundController: ") + operation);
}

void SoundController::InGamePlay() {
    note("InGamePlay");
}

void SoundController::StopMusicPlay() {
    note("StopMusicPlay");
}

void SoundController::GameComplete() {
    note("GameComplete");
}

void SoundController::GameOverSound() {
    note("GameOverSound");
}

void SoundController::RewardSoundPlay() {
    note("RewardSoundPlay");
}

void SoundController::MenuMusicPlay() {
    note("MenuMusicPlay");
}

void SoundController::ButtonClickPlay() {
    note("ButtonClickPlay");
}

void SoundController::PlayButtonClickPlay() {
    note("PlayButtonClickPlay");
}

void SoundController::describe(rf::TypeBuilder<SoundController>& t) {
    t.op("InGamePlay", &SoundController::InGamePlay);
    t.op("StopMusicPlay", &SoundController::StopMusicPlay);
    t.op("GameComplete", &SoundController::GameComplete);
    t.op("GameOverSound", &SoundController::GameOverSound);
    t.op("RewardSoundPlay", &SoundController::RewardSoundPlay);
    t.op("MenuMusicPlay", &SoundController::MenuMusicPlay);
    t.op("ButtonClickPlay", &SoundController::ButtonClickPlay);
    t.op("PlayButtonClickPlay", &SoundController::PlayButtonClickPlay);
}

}  // namespace game
