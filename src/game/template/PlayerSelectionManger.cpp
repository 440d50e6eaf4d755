/*
 * Runs the character screen from two preferences, the coin balance and the unlock level. The first
 * frame finds the audio source, selects character 0 and hides the buy buttons already used up.
 * Both buy buttons go through one purchase routine, which checks the balance and the unlock level
 * before it writes either and then updates the button and the shown score.
 */
#include "game/template/PlayerSelectionManger.h"

#include <algorithm>

#include "game/progress/PersistedKeys.h"
#include "game/progress/StoredCounters.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"

namespace game {

int32_t PlayerSelectionManger::playerNum = 0;

void PlayerSelectionManger::onFirstFrame() {
    // Has to come first: PlayerSelection plays its clip through this reference, also for the
    // selection made on opening.
    audi = parts_.ownAudio();
    PlayerSelection(0);
    UnlockPlayers();
}

void PlayerSelectionManger::PlayerSelection(int32_t any) {
    parts_.playClip(audi, selectPlayer);
    playerNum = any;
    for (size_t i = 0; i < players.size(); ++i) {
        // Compared as signed 64-bit numbers, so a negative choice matches no entry and hides them
        // all instead of wrapping to a large index.
        const bool chosen = static_cast<int64_t>(i) == any;
        parts_.setActive(playerInfo, "playerInfo", static_cast<int64_t>(i), chosen);
        parts_.setActive(players, "players", static_cast<int64_t>(i), chosen);
    }
}

void PlayerSelectionManger::UnlockPlayers() {
    log().info("unlockPlayerNum");
    const int32_t unlocked = keys::read(prefs(), keys::UnlockPlayerNum);
    // Button 0 sells the second character and button 1 the third, so an unlock level of 2 passes
    // both tests and hides both.
    if (unlocked >= 1) parts_.setActive(buyButtons, "buyButtons", 0, false);
    if (unlocked >= 2) parts_.setActive(buyButtons, "buyButtons", 1, false);
}

void PlayerSelectionManger::BuyButtonP1() {
    parts_.playClip(audi, selectPlayer);
    buy(1, kSecondPrice);
}

void PlayerSelectionManger::BuyButtonP2() {
    parts_.playClip(audi, selectPlayer);
    buy(2, kThirdPrice);
}

void PlayerSelectionManger::buy(int32_t level, int32_t price) {
    rf::PrefsStore& store = prefs();
    const int32_t coins = keys::read(store, keys::HighScoreCoin);
    // The balance must exceed the price: 2000 coins do not buy the second character, while 2001 do
    // and leave 1.
    if (coins <= price) return;
    const int32_t unlocked = keys::read(store, keys::UnlockPlayerNum);
    const int64_t button = level - 1;
    if (unlocked >= level) {
        // Already unlocked (the third character's purchase unlocks the second too): the stale
        // button goes, the coins stay.
        parts_.setActive(buyButtons, "buyButtons", button, false);
        return;
    }
    keys::write(store, keys::UnlockPlayerNum, level);
    const int32_t balance = counters::saturatingAdd(coins, -price);
    keys::write(store, keys::HighScoreCoin, balance);
    parts_.setActive(buyButtons, "buyButtons", button, false);
    parts_.showNumber(displayScore, "displayScore", balance);
}

void PlayerSelectionManger::describe(rf::TypeBuilder<PlayerSelectionManger>& t) {
    using P = PlayerSelectionManger;
    t.field("selectPlayer", &P::selectPlayer);
    t.state("audi", &P::audi);
    t.field("displayScore", &P::displayScore);
    t.field("buyButtons", &P::buyButtons);
    t.field("playerInfo", &P::playerInfo);
    t.field("players", &P::players);
    t.classField("playerNum", &P::playerNum);

    t.op("PlayerSelection", &P::PlayerSelection);
    t.op("UnlockPlayers", &P::UnlockPlayers);
    t.op("BuyButtonP1", &P::BuyButtonP1);
    t.op("BuyButtonP2", &P::BuyButtonP2);
}

}  // namespace game
