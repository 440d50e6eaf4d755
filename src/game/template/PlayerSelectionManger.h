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
class Text;
}  // namespace rf

namespace game {

// The character screen: shows one character and its card at a time, and sells the second and
// third characters for coins. "unlockPlayerNum" holds how far the characters are unlocked (1:
// the second, 2: the third as well); a purchase only ever raises it, so buying the second
// after the third keeps both, and a character already unlocked is never charged again.
class PlayerSelectionManger : public rf::Component {
public:
    static constexpr int32_t kSecondPrice = 2000;
    static constexpr int32_t kThirdPrice = 5000;

    std::string selectPlayer;
    rf::Ref<rf::AudioSource> audi;
    rf::Ref<rf::Text> displayScore;
    std::vector<rf::ObjectRef> buyButtons;
    std::vector<rf::ObjectRef> playerInfo;
    std::vector<rf::ObjectRef> players;
    static int32_t playerNum;  // the character chosen last

    void onFirstFrame();

    void PlayerSelection(int32_t any);
    void UnlockPlayers();
    void BuyButtonP1();
    void BuyButtonP2();

    static void describe(rf::TypeBuilder<PlayerSelectionManger>& t);

private:
    // Sells the character that unlock level `level` stands for at `price`, when the balance is
    // more than the price and the character is not unlocked yet.
    void buy(int32_t level, int32_t price);

    ScreenParts parts_{*this};
};

}  // namespace game
