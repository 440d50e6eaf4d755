// The start-panel flow and its coins: what each screen button switches and that its clip plays
// first, the balance every start refills, the recruits' unlocks (never lowered, never paid
// twice, "more than" their prices), the gun shop ("at least" its prices, each gun once), the gun
// choice, and the debrief's Continue and Home.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "TemplateFixture.h"
#include "game/level/GameplayController.h"
#include "game/progress/PersistedKeys.h"
#include "game/template/PlayerSelectionManger.h"
#include "game/template/Scriptlevelcomplete.h"
#include "game/template/SelectGun.h"
#include "game/template/StartPanel.h"
#include "game/template/buyGuns.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Text.h"

namespace {

using namespace game;
using game_test::CaseName;

// The clip name given to both the start panel and the recruit screen, so plays(kClick) counts the
// taps of either. Tests compare the count before and after a tap, never with a fixed total.
constexpr const char* kClick = "ui_click";

// --- the start panel -------------------------------------------------------------------------

const std::array<const char*, 9> kScreens = {
    "Palyers",   "armour",          "armourSelection", "weaponOrArmour",    "levelSelection",
    "gunsPanel", "WeaponSelection", "startPanel",      "CharacterSelection"};

// Each screen object bears the name of the panel field it is bound to, so one set of names
// describes the state of the whole flow and can be compared in a single check.
class StartPanelTest : public game_test::TemplateTest {
protected:
    // Builds the panel on an inactive host so that every field is filled before the component
    // wakes. No frame is run here: the caller runs the first one, after any further setup such as
    // destroying a screen.
    StartPanel& panel(bool screensOn = false) {
        rf::Object& host = asleep("Flow");
        // Keeps the source from playing by itself as the host wakes, so the plays counted come
        // from taps.
        host.add<rf::AudioSource>().playOnAwake = false;
        StartPanel& p = host.add<StartPanel>();
        p.selectSound = kClick;
        for (const char* name : kScreens) {
            rf::Object& screen = make(name, nullptr, screensOn);
            screens[name] = &screen;
            bind(p, name, screen);
        }
        rf::Text& money = make("Money").add<rf::Text>();
        p.displayMoney = world().refTo(money);
        // Must stay last: waking the host earlier would let the panel run with screens or the
        // money text still unbound.
        host.setActive(true);
        return p;
    }
    // The screens switched on, by field name.
    std::set<std::string> shown() const {
        std::set<std::string> on;
        for (const auto& [name, screen] : screens)
            if (screen->activeSelf()) on.insert(name);
        return on;
    }

    // Binds field `name` of the panel to `screen` by its registered name, as a scene does.
    void bind(StartPanel& p, const char* name, rf::Object& screen) {
        // findField stores here the type that declares the field. The address below is worked out
        // from that type's part of the panel, so the lookup has to succeed before owner is used.
        const rf::TypeInfo* owner = nullptr;
        const rf::FieldInfo* field = p.type().findField(name, &owner);
        // A fatal assertion returns from this helper only. With a misspelled name the test is
        // marked failed, but panel() carries on with that field unbound.
        ASSERT_NE(field, nullptr) << name;
        *static_cast<rf::ObjectRef*>(field->address(owner->instanceIn(p))) = screen.ref();
    }

    // Plain pointers to objects the world owns. Whoever clears the world or destroys a screen must
    // drop the entries too, or shown() would read an object that is gone.
    std::map<std::string, rf::Object*> screens;
};

// The old balance of 12 is replaced, not added to: the result is 5000, not 5012. The second half
// shows that the refill belongs to the start alone, since 4321 written later survives the next
// frame and the text follows it.
TEST_F(StartPanelTest, EveryStartRefillsTheBalanceAndShowsIt) {
    prefs().setInt("highScoreCoin", 12);
    StartPanel& p = panel();
    frames(1);
    EXPECT_EQ(prefs().getInt("highScoreCoin", -1), 5000);
    EXPECT_EQ(world().get(p.displayMoney)->text, "5000");
    EXPECT_EQ(logged("load start"), 1u);
    EXPECT_TRUE(shown().empty()) << "a first start opens nothing by itself";
    prefs().setInt("highScoreCoin", 4321);
    frames(1);
    EXPECT_EQ(world().get(p.displayMoney)->text, "4321");
}

// The flag is static, so it can be set before a panel exists, and it has to be: the start is what
// reads it. The refill to 5000 happens on this way in as well.
TEST_F(StartPanelTest, SentFromTheLevelGridItOpensOnLevelSelection) {
    StartPanel::first = false;
    panel();
    frames(1);
    EXPECT_EQ(shown(), (std::set<std::string>{"levelSelection"}));
    EXPECT_EQ(prefs().getInt("highScoreCoin", -1), 5000);
}

// The two sets list changes, not whole states. For "Start", from all off the result is exactly
// Palyers and CharacterSelection; from all on it is the nine screens less startPanel, so eight.
struct ButtonCase {
    const char* name;
    // Called by its registered name through the world rather than as a C++ method, so a renamed or
    // unregistered operation fails the case.
    const char* operation;
    int32_t argument;  // -1: none
    std::set<std::string> on;
    std::set<std::string> off;
};

class StartButtonsTest : public StartPanelTest, public ::testing::WithParamInterface<ButtonCase> {};

// Each button plays its clip, then switches exactly its screens; from all on and from all off.
TEST_P(StartButtonsTest, PlaysItsClipAndSwitchesItsScreens) {
    const ButtonCase& c = GetParam();
    // Both starting states are needed. From all off, a screen that should be switched off but is
    // not would go unnoticed; from all on, the same holds for one that should be switched on.
    for (bool allOn : {false, true}) {
        // The second round needs a fresh panel. The map is emptied along with the world because
        // its pointers die with the objects.
        world().clear();
        screens.clear();
        StartPanel& p = panel(allOn);
        frames(1);
        // Counted after the start's frame, so the difference below is the tap's own clip.
        const size_t clicks = plays(kClick);
        std::vector<rf::Json> args;
        // An operation without an argument gets an empty list; -1 is never passed on.
        if (c.argument >= 0) args.push_back(c.argument);
        ASSERT_TRUE(world().call(p, c.operation, args));
        EXPECT_EQ(plays(kClick), clicks + 1);
        std::set<std::string> expected;
        if (allOn) {
            expected = {kScreens.begin(), kScreens.end()};
            for (const std::string& s : c.off) expected.erase(s);
        } else {
            expected = c.on;
        }
        // No frame runs between the call and this check, so the switching has to be finished
        // inside the operation itself.
        EXPECT_EQ(shown(), expected) << (allOn ? "from all on" : "from all off");
    }
}

// WeaponORArmourBtn takes 1 for weapons and 2 for armour. The case with 3 still expects the clip,
// but has both sets empty because no screen may change.
INSTANTIATE_TEST_SUITE_P(
    Buttons, StartButtonsTest,
    ::testing::Values(
        ButtonCase{"Start", "StartButton", -1, {"Palyers", "CharacterSelection"}, {"startPanel"}},
        ButtonCase{"CharacterNext",
                   "CharacterNext",
                   -1,
                   {"gunsPanel", "WeaponSelection"},
                   {"CharacterSelection", "Palyers"}},
        ButtonCase{"NextOfWeapons",
                   "NextOfWeaponSelection",
                   -1,
                   {"levelSelection"},
                   {"gunsPanel", "WeaponSelection"}},
        ButtonCase{"BackOfWeapons",
                   "BackofWeaponSelection",
                   -1,
                   {"CharacterSelection", "Palyers"},
                   {"WeaponSelection", "gunsPanel"}},
        ButtonCase{"BackOfLevels",
                   "BackofLevelSelection",
                   -1,
                   {"WeaponSelection", "gunsPanel"},
                   {"levelSelection"}},
        ButtonCase{"Weapons",
                   "WeaponORArmourBtn",
                   1,
                   {"WeaponSelection", "gunsPanel"},
                   {"weaponOrArmour"}},
        ButtonCase{
            "Armour", "WeaponORArmourBtn", 2, {"armour", "armourSelection"}, {"weaponOrArmour"}},
        ButtonCase{"NeitherWeaponsNorArmour", "WeaponORArmourBtn", 3, {}, {}},
        ButtonCase{"BackOfArmour",
                   "BackofArmourSelection",
                   -1,
                   {"weaponOrArmour"},
                   {"armour", "armourSelection"}},
        ButtonCase{"BackOfChooser", "BackOfweaponOrArmour", -1, {"startPanel"}, {"weaponOrArmour"}},
        ButtonCase{"NextOfArmour",
                   "NextofArmourSelection",
                   -1,
                   {"levelSelection"},
                   {"armour", "armourSelection"}},
        ButtonCase{
            "NextOfChooser", "NextOfWeaponOrArmour", -1, {"levelSelection"}, {"weaponOrArmour"}}),
    CaseName());

// Both buttons called here switch Palyers on, so the missing screen is met twice and may be
// reported only once. CharacterSelection, which they switch on as well, must still come up.
TEST_F(StartPanelTest, AScreenTheSceneLeftOutIsReportedOnceAndTheRestSwitch) {
    StartPanel& p = panel();
    // The field was bound by panel(), so this leaves a reference whose object is gone, and the
    // panel has to treat it like a field never filled.
    world().destroy(*screens["Palyers"]);
    screens.erase("Palyers");
    frames(1);
    p.StartButton();
    p.BackofWeaponSelection();
    EXPECT_EQ(errors("Palyers is not set"), 1u);
    EXPECT_TRUE(screens["CharacterSelection"]->activeSelf());
}

// --- recruits -----------------------------------------------------------------------------------

class RecruitsTest : public game_test::TemplateTest {
protected:
    // With the default of -1 the unlock key is not written at all; a value from 0 up is stored
    // before the host wakes, because the start reads it. Unlike panel(), this helper runs the
    // first frame itself.
    PlayerSelectionManger& recruits(int32_t unlocked = -1) {
        if (unlocked >= 0) prefs().setInt("unlockPlayerNum", unlocked);
        rf::Object& host = asleep("Recruits");
        host.add<rf::AudioSource>().playOnAwake = false;
        PlayerSelectionManger& r = host.add<PlayerSelectionManger>();
        r.selectPlayer = kClick;
        for (int i = 0; i < 3; ++i) {
            r.players.push_back(make("Player" + std::to_string(i)).ref());
            r.playerInfo.push_back(make("Info" + std::to_string(i)).ref());
        }
        // There is one button fewer than recruits, since the first recruit is not for sale. The
        // indexes are shifted by one: buyButtons[0] sells players[1], and buyButtons[1] sells
        // players[2].
        for (int i = 0; i < 2; ++i) r.buyButtons.push_back(make("Buy" + std::to_string(i)).ref());
        score = &make("Score").add<rf::Text>();
        r.displayScore = world().refTo(*score);
        host.setActive(true);
        frames(1);
        return r;
    }
    // The object is used without a null check, so pass only references to objects that are still
    // alive.
    bool on(rf::ObjectRef ref) { return world().get(ref)->activeSelf(); }
    // The fallback of -1 keeps a missing balance from being mistaken for an empty one.
    int32_t coins() { return prefs().getInt("highScoreCoin", -1); }

    // Set anew by each call of recruits(); the text belongs to the world and is gone once that is
    // cleared.
    rf::Text* score = nullptr;
};

TEST_F(RecruitsTest, OpensOnTheFirstRecruitWithTheUnlockedOnesBuyButtonsGone) {
    struct Row {
        int32_t unlocked;
        bool buy0, buy1;
    };
    // The row with -1 has to come first. It writes no unlock value, and the prefs belong to the
    // engine rather than the world, so after another row it would start with that row's number.
    for (const Row& row : {Row{-1, true, true}, Row{1, false, true}, Row{2, false, false}}) {
        world().clear();
        PlayerSelectionManger& r = recruits(row.unlocked);
        EXPECT_EQ(on(r.buyButtons[0]), row.buy0) << row.unlocked;
        EXPECT_EQ(on(r.buyButtons[1]), row.buy1) << row.unlocked;
        EXPECT_TRUE(on(r.players[0]) && on(r.playerInfo[0]));
        EXPECT_FALSE(on(r.players[1]) || on(r.playerInfo[2]));
    }
    // The log gathers lines over all three rows, hence at least three: one for each start.
    EXPECT_GE(logged("unlockPlayerNum"), 3u);
}

// The choice is kept in a static member, while the visible state is one recruit and the card of
// the same index. All of it is checked without running a frame, so the call must do it at once.
TEST_F(RecruitsTest, ChoosingShowsOneRecruitAndItsCardAfterTheClip) {
    PlayerSelectionManger& r = recruits();
    const size_t clicks = plays(kClick);
    r.PlayerSelection(2);
    EXPECT_EQ(PlayerSelectionManger::playerNum, 2);
    EXPECT_EQ(plays(kClick), clicks + 1);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(on(r.players[i]), i == 2);
        EXPECT_EQ(on(r.playerInfo[i]), i == 2);
    }
    r.PlayerSelection(7);  // no such recruit: every one hidden
    for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(on(r.players[i]));
}

// For a refused purchase, left equals coins: nothing may be taken.
struct PriceCase {
    const char* name;
    bool third;  // BuyButtonP2 (5000) rather than BuyButtonP1 (2000)
    int32_t coins;
    bool bought;
    int32_t left;
};

class RecruitPriceTest : public RecruitsTest, public ::testing::WithParamInterface<PriceCase> {};

// "More than" the price: the price itself buys nothing.
TEST_P(RecruitPriceTest, BuysOnlyWithMoreThanThePrice) {
    const PriceCase& c = GetParam();
    PlayerSelectionManger& r = recruits();
    // Stored after the screen has started, so the purchase has to read the balance at the moment
    // of the tap and not one remembered from the start.
    prefs().setInt("highScoreCoin", c.coins);
    c.third ? r.BuyButtonP2() : r.BuyButtonP1();
    EXPECT_EQ(coins(), c.left);
    // The stored number is the highest recruit unlocked: 1 for the second, 2 for the third. The
    // fallback of 0 stands for a key that was never written.
    EXPECT_EQ(prefs().getInt("unlockPlayerNum", 0), c.bought ? (c.third ? 2 : 1) : 0);
    EXPECT_EQ(on(r.buyButtons[c.third ? 1 : 0]), !c.bought);
    // The start leaves the text empty and a refusal does not touch it, so only a purchase fills it
    // in.
    EXPECT_EQ(score->text, c.bought ? std::to_string(c.left) : "");
}

// Each price is tried at the price and one above: 2000 buys nothing and stays 2000, while 2001
// buys and leaves 1. The largest balance checks that comparing and subtracting 5000 work at the
// top of the int32_t range.
INSTANTIATE_TEST_SUITE_P(Prices, RecruitPriceTest,
                         ::testing::Values(PriceCase{"SecondAtItsPrice", false, 2000, false, 2000},
                                           PriceCase{"SecondOneMore", false, 2001, true, 1},
                                           PriceCase{"ThirdAtItsPrice", true, 5000, false, 5000},
                                           PriceCase{"ThirdOneMore", true, 5001, true, 1},
                                           PriceCase{"ThirdRich", true,
                                                     std::numeric_limits<int32_t>::max(), true,
                                                     std::numeric_limits<int32_t>::max() - 5000}),
                         CaseName());

// Buying the third recruit unlocks the second too: a later tap on the second's button must not
// write 1 over 2 nor take 2000 for what is already unlocked.
TEST_F(RecruitsTest, TheThirdThenTheSecondKeepsBothAndChargesOnce) {
    // After the third recruit 9000 - 5000 = 4000 coins are left, which is more than the second's
    // 2000. The price check alone would therefore let the next tap through; the stored 2 has to
    // stop it.
    PlayerSelectionManger& r = recruits();
    prefs().setInt("highScoreCoin", 9000);
    r.BuyButtonP2();
    EXPECT_EQ(coins(), 4000);
    EXPECT_TRUE(on(r.buyButtons[0])) << "the second's button is still up until the next start";
    r.BuyButtonP1();
    EXPECT_EQ(prefs().getInt("unlockPlayerNum", -1), 2);
    EXPECT_EQ(coins(), 4000);
    EXPECT_FALSE(on(r.buyButtons[0])) << "the stale button goes";
    r.BuyButtonP2();
    EXPECT_EQ(coins(), 4000) << "nor is the third charged twice";
}

// --- the gun shop --------------------------------------------------------------------------------

class GunShopTest : public game_test::TemplateTest {
protected:
    // All three prefs are written on every call, before the host wakes, so a second shop in the
    // same test inherits nothing from the first. gun1 and gun2 stand for the second and third
    // guns, as the first is not sold.
    buyGuns& shop(int32_t gun1 = 0, int32_t gun2 = 0, int32_t coins = 5000) {
        prefs().setInt("highScoreCoin", coins);
        prefs().setInt("Gun1Bought", gun1);
        prefs().setInt("Gun2Bought", gun2);
        rf::Object& host = asleep("Shop");
        buyGuns& b = host.add<buyGuns>();
        // Every part starts as if nothing had been bought, whatever the prefs say, so a gun
        // already owned shows correctly only if the shop itself corrects the parts.
        auto part = [&](rf::ObjectRef& field, const char* name, bool active) {
            field = make(name, nullptr, active).ref();
        };
        part(b.gunsbuy1Btn, "Buy1", false);  // the first gun is everyone's
        part(b.gunsbuy2Btn, "Buy2", true);
        part(b.gunsbuy3Btn, "Buy3", true);
        part(b.gun1SelectBtn, "Select1", true);
        part(b.gun2SelectBtn, "Select2", false);
        part(b.gun3SelectBtn, "Select3", false);
        part(b.NextButton, "Next", false);
        // The lock pictures are numbered from the first gun on sale, the buttons from the first
        // gun of all: lookimg1 goes with gunsbuy2Btn, and lookimg2 with gunsbuy3Btn.
        part(b.lookimg1, "Lock2", true);
        part(b.lookimg2, "Lock3", true);
        money = &make("Money").add<rf::Text>();
        b.moneyDisplay = world().refTo(*money);
        host.setActive(true);
        frames(1);
        return b;
    }
    bool on(rf::ObjectRef ref) { return world().get(ref)->activeSelf(); }
    // Buy button up, select button up, lock picture up, for the second and third guns.
    std::array<bool, 6> rows(buyGuns& b) {
        return {on(b.gunsbuy2Btn), on(b.gun2SelectBtn), on(b.lookimg1),
                on(b.gunsbuy3Btn), on(b.gun3SelectBtn), on(b.lookimg2)};
    }

    rf::Text* money = nullptr;
};

// Read these in the order of rows(): three flags for the second gun, then three for the third. A
// gun for sale is true, false, true and an owned one false, true, false.
constexpr std::array<bool, 6> kNoneBought = {true, false, true, true, false, true};
constexpr std::array<bool, 6> kSecondBought = {false, true, false, true, false, true};
constexpr std::array<bool, 6> kThirdBought = {true, false, true, false, true, false};

// The argument 2 means the third gun, which costs 1000, so 5000 becomes 4000. The restart is then
// given the prefs that this purchase would leave, and must show the same rows.
TEST_F(GunShopTest, ABoughtGunShowsAsOwnedAtOnceAndAfterARestart) {
    buyGuns& b = shop();
    EXPECT_EQ(rows(b), kNoneBought);
    EXPECT_EQ(money->text, "5000");
    EXPECT_FALSE(on(b.NextButton));

    b.gunBuyButton(2);
    frames(1);
    EXPECT_EQ(rows(b), kThirdBought) << "only the gun bought";
    EXPECT_TRUE(on(b.NextButton));
    EXPECT_EQ(money->text, "4000");
    EXPECT_EQ(logged("gun2 Bought1"), 1u);

    world().clear();
    // Clearing the world destroyed the shop behind b, so the restarted one needs a reference of
    // its own.
    buyGuns& again = shop(0, 1, 4000);
    EXPECT_EQ(rows(again), kThirdBought);
    EXPECT_TRUE(on(again.NextButton));
    world().clear();
    EXPECT_EQ(rows(shop(1, 0)), kSecondBought);
}

// gun is the number handed to gunBuyButton: 1 for the second gun at 500, 2 for the third at 1000.
// Other numbers match no gun.
struct GunCase {
    const char* name;
    int32_t gun;
    int32_t coins;
    bool bought;
    int32_t left;
};

class GunPriceTest : public GunShopTest, public ::testing::WithParamInterface<GunCase> {};

// "At least" the price: the price itself buys, leaving nothing.
TEST_P(GunPriceTest, BuysWithAtLeastThePrice) {
    const GunCase& c = GetParam();
    buyGuns& b = shop(0, 0, c.coins);
    b.gunBuyButton(c.gun);
    EXPECT_EQ(prefs().getInt("highScoreCoin", -1), c.left);
    // For the numbers 0 and 3 this falls to the third gun's key, which must then stay unset.
    const char* key = c.gun == 1 ? "Gun1Bought" : "Gun2Bought";
    EXPECT_EQ(prefs().getInt(key, 0), c.bought ? 1 : 0);
    // Checked with no frame in between: the flag and the Next button have to change within the
    // tap.
    EXPECT_EQ(b.checkGunsBtns, c.bought);
    EXPECT_EQ(on(b.NextButton), c.bought);
}

// A balance of 500 buys the second gun and leaves 0, while 499 is refused and kept. The unknown
// numbers come with 5000 coins, enough for any gun, so a refusal can only be due to the number.
INSTANTIATE_TEST_SUITE_P(Prices, GunPriceTest,
                         ::testing::Values(GunCase{"SecondAtItsPrice", 1, 500, true, 0},
                                           GunCase{"SecondOneShort", 1, 499, false, 499},
                                           GunCase{"ThirdAtItsPrice", 2, 1000, true, 0},
                                           GunCase{"ThirdOneShort", 2, 999, false, 999},
                                           GunCase{"NoSuchGun", 3, 5000, false, 5000},
                                           GunCase{"NoGunAtAll", 0, 5000, false, 5000}),
                         CaseName());

// The 3000 coins would cover both prices, 500 + 1000, so only the stored ownership can prevent the
// charge. The log check also requires that starting with owned guns reports no purchase.
TEST_F(GunShopTest, AGunAlreadyBoughtIsNotChargedAgain) {
    buyGuns& b = shop(1, 1, 3000);
    b.gunBuyButton(1);
    b.gunBuyButton(2);
    EXPECT_EQ(prefs().getInt("highScoreCoin", -1), 3000);
    EXPECT_EQ(logged("Bought"), 0u);
}

TEST_F(GunShopTest, ChoosingAGunMarksItAndNothingClearsTheOthers) {
    shop();
    SelectGun& s = make("Choice").add<SelectGun>();
    // 3 and 1 are real choices; 0 and 4 lie just outside the range and must leave neither a key
    // nor a log line, which is why the last count is 2 for four taps. Gun3 stays marked after gun
    // 1 is chosen.
    for (int32_t gun : {3, 1, 0, 4}) s.SelectGunButton(gun);
    EXPECT_EQ(prefs().getInt("Gun1", 0), 1);
    EXPECT_FALSE(prefs().hasKey("Gun2"));
    EXPECT_EQ(prefs().getInt("Gun3", 0), 1);
    EXPECT_EQ(logged("gun3 is selected"), 1u);
    EXPECT_EQ(logged("gun1 is selected"), 1u);
    EXPECT_EQ(logged("is selected"), 2u);
}

// --- the debrief -------------------------------------------------------------------------------

struct ContinueCase {
    const char* name;
    // selected counts from 0 while total is a number of levels. With 5 in total the last index is
    // 4, so 2 moves on to 3 and 4 wraps round to 0.
    int32_t selected, total;
    int32_t next;
};

class DebriefTest : public game_test::TemplateTest,
                    public ::testing::WithParamInterface<ContinueCase> {
protected:
    // Created active at once, since there are no fields to fill. Each call adds another debrief
    // object to the current scene.
    Scriptlevelcomplete& debrief() { return make("Debrief").add<Scriptlevelcomplete>(); }
};

TEST_P(DebriefTest, ContinueMovesOnWithinTheUnlockedLevelsAndOpensTheShowcase) {
    const ContinueCase& c = GetParam();
    prefs().setInt("SelectedLevel", c.selected);
    prefs().setInt("TotalLevels", c.total);
    debrief().Continue();
    // The frame lets the requested scene take over, so only the prefs and the scene name are read
    // after it.
    frames(1);
    EXPECT_EQ(prefs().getInt("SelectedLevel", -1), c.next);
    EXPECT_EQ(sceneName(), "Kestrelwood");
}

// With nothing unlocked the result stays at 0. In the last case, adding one to the selected level
// would overflow int32_t, and the expected answer is again the first level.
INSTANTIATE_TEST_SUITE_P(Continue, DebriefTest,
                         ::testing::Values(ContinueCase{"ToTheNext", 2, 5, 3},
                                           ContinueCase{"PastTheLastToTheFirst", 4, 5, 0},
                                           ContinueCase{"NothingUnlocked", 0, 0, 0},
                                           ContinueCase{"AtTheTopOfTheRange",
                                                        std::numeric_limits<int32_t>::max(),
                                                        std::numeric_limits<int32_t>::max(), 0}),
                         CaseName());

// This is a plain test on a fixture made for parameters, so it has none, and GetParam() must not
// be called here.
TEST_F(DebriefTest, HomeUnlocksOneMoreAfterTheLastUnlockedAndTellsTheMenu) {
    // Index 3 is the last of 4 levels, so Home raises TotalLevels to 5 and stores one more than
    // that, 6, in unLockLevels.
    prefs().setInt("SelectedLevel", 3);
    prefs().setInt("TotalLevels", 4);
    debrief().OnHomePressed();
    frames(1);
    EXPECT_EQ(prefs().getInt("TotalLevels", -1), 5);
    EXPECT_EQ(prefs().getInt("unLockLevels", -1), 6);
    EXPECT_TRUE(GameplayController::next);
    EXPECT_EQ(sceneName(), "MainMenu");

    // Not the last unlocked: nothing more; and the top of the range saturates, unclamped.
    GameplayController::next = false;
    // Of the 5 levels now unlocked the last has index 4, so leaving level 1 must not raise the
    // total.
    prefs().setInt("SelectedLevel", 1);
    debrief().OnHomePressed();
    EXPECT_EQ(prefs().getInt("TotalLevels", -1), 5);
    prefs().setInt("TotalLevels", std::numeric_limits<int32_t>::max());
    // One below the maximum is the last index for this total, so the unlocking branch is taken.
    // Neither stored number has room to grow, and both must stay at the maximum instead of
    // wrapping to a negative value.
    prefs().setInt("SelectedLevel", std::numeric_limits<int32_t>::max() - 1);
    debrief().OnHomePressed();
    EXPECT_EQ(prefs().getInt("TotalLevels", -1), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(prefs().getInt("unLockLevels", -1), std::numeric_limits<int32_t>::max());
    // The flag was cleared after the first press, so finding it set again is the work of the later
    // ones.
    EXPECT_TRUE(GameplayController::next);
}

}  // namespace
