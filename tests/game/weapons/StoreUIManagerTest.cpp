// The weapon store: what opening it writes and hides, what a purchase charges and sets, the
// low-balance notice, the sub-panels and their fade, and the content it refuses to sell.
#include "game/weapons/StoreUIManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "../GameTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PanelGroup.h"
#include "platform/ui/Text.h"

namespace game::store_test {
namespace {

using game_test::quietEngineConfig;
using game_test::registerAll;
using PrefsValues = std::vector<std::pair<const char*, int32_t>>;

// The rows in the order of the store's screen, with the tag of each one's buy button.
struct Row {
    const char* id;
    // Preference key that reads 1 once the item is owned. It cannot be derived from the id by
    // changing case: unlock_guns is stored under UnlockAllGuns.
    const char* key;
    int32_t price;
    const char* tag;
    int32_t buyButton;  // entry of BuyBtns, -1 for none
};
// The order is relied on: build() fills totalPurchaseables and buttons from it, and the
// bad-content test expects mp5 at index 0 and ak47 at index 1 in the log messages.
constexpr Row kRows[] = {
    {"mp5", "MP5", 250, "gun2", 0},
    {"ak47", "AK47", 600, "gun3", 1},
    {"m4rifle", "M4Rifle", 800, "gun4", 2},
    {"shotgun", "Shotgun", 400, "gun1", 3},
    {"sniperrifle", "SniperRifle", 1000, "gun5", 4},
    {"grenades", "Grenades", 300, "gun6", -1},
    {"unlock_guns", "UnlockAllGuns", 3000, "gun7", -1},
};
// The same seven keys as in kRows, listed on their own for the check that a first opening creates
// them.
constexpr const char* kFlags[] = {"MP5",         "Shotgun",  "M4Rifle",      "AK47",
                                  "SniperRifle", "Grenades", "UnlockAllGuns"};

// Searches by product id. A miss fails the test but still returns 0, so the caller goes on with
// the mp5 row instead of an index past the end of kRows.
size_t rowOf(const char* id) {
    for (size_t i = 0; i < std::size(kRows); ++i) {
        if (std::string(kRows[i].id) == id) return i;
    }
    ADD_FAILURE() << "no row " << id;
    return 0;
}

// Holds an engine and assembles the store screen by hand, so a test can set preferences or spoil a
// row before the screen is switched on. The raw pointers refer to objects of the world. A test
// that clears the world has to build again before using them, and has to empty buttons itself,
// because build() only appends to it.
class StoreTest : public ::testing::Test {
protected:
    StoreTest() { game_test::resetSharedState(); }
    ~StoreTest() override { game_test::resetSharedState(); }

    rf::World& world() { return engine_.world(); }
    rf::PrefsStore& prefs() { return engine_.prefs(); }
    size_t logLines(const std::string& text) { return engine_.log().countContaining(text); }

    // Starts transparent and closed to touches, so a panel found visible or interactable later was
    // opened by the store and not by the setup.
    rf::PanelGroup& subPanel(const char* name, rf::Object* parent) {
        rf::Object& o = world().createObject(name, parent);
        rf::PanelGroup& g = o.add<rf::PanelGroup>();
        g.alpha = 0.0f;
        g.interactable = false;
        g.blocksTouches = false;
        return g;
    }
    // The dashes stand for a text nobody has written yet; a label the store forgets to fill cannot
    // match an expected value by accident.
    rf::Text& textUnder(rf::Object& parent, const char* name) {
        rf::Text& t = world().createObject(name, &parent).add<rf::Text>();
        t.text = "--";
        return t;
    }

    // The store screen as the scene holds it, built inactive; `stored` is in the preferences
    // before it opens.
    void build(const PrefsValues& stored = {}) {
        // Written before the component exists, so the store meets these as values kept from an
        // earlier visit and fills in only the keys that are absent.
        for (const auto& [key, value] : stored) prefs().setInt(key, value);
        screen = &world().createObject("Store");
        // Kept inactive while the references are wired. The store's first frame, which writes
        // defaults and reads the rows, then finds the screen complete.
        screen->setActive(false);
        gunStore = &subPanel("GunStore", screen);
        upgrades = &subPanel("Upgrades", screen);
        notice = &world().createObject("ImageCOin", screen);
        notice->setActive(false);
        letsGo = &world().createObject("LetsGoBtn", screen);
        // Hidden like the notice above, so that seeing either one active later proves that the
        // store brought it out.
        letsGo->setActive(false);
        balance = &textUnder(*screen, "Balance");

        store = &screen->add<StoreUIManager>();
        // OpenSubmenu is given a panel by name, so the object names GunStore and Upgrades chosen
        // above are part of the setup and not mere labels.
        store->Submenues = {world().refTo(*gunStore), world().refTo(*upgrades)};
        store->ImageCOin = notice->ref();
        store->TotalPlayerCashTxt = world().refTo(*balance);
        store->LetsGoBtn = letsGo->ref();
        // Sized before the loop because the guns are assigned by index and not appended; writing
        // to an empty vector would be out of range.
        store->BuyBtns.resize(StoreUIManager::kGunButtons);
        for (const Row& r : kRows) {
            rf::Object& row = world().createObject(std::string("Row ") + r.id, &gunStore->object());
            rf::Object& buy = world().createObject("Buy", &row);
            buy.setTag(r.tag);
            buy.add<rf::Image>();
            Purchaseables p;
            // Texts derived from the id differ from row to row, so a label filled from the wrong
            // row shows up.
            p.name = std::string("Name of ") + r.id;
            p.details = std::string("About ") + r.id;
            p.LocalValue = r.price;
            p.ProductID = r.id;
            p.nameTxt = world().refTo(textUnder(row, "Name"));
            p.detaiksTxt = world().refTo(textUnder(row, "Details"));
            p.localPriceTxt = world().refTo(textUnder(row, "Price"));
            p.buyLocalBtn = world().refTo(buy.add<rf::Button>());
            store->totalPurchaseables.push_back(p);
            // The -1 of grenades and unlock_guns must not reach the cast: as a size_t it would
            // become a huge index.
            if (r.buyButton >= 0) store->BuyBtns[static_cast<size_t>(r.buyButton)] = buy.ref();
            buttons.push_back(&buy);
        }
    }
    // Shown, its first frame run and its sub-panel faded in.
    void open(const PrefsValues& stored = {}) {
        build(stored);
        screen->setActive(true);
        // Longer than the fade of a fifth of a second, so the buttons of the open panel accept the
        // presses that tap() makes.
        engine_.runSeconds(0.3);
    }
    // Presses the button the way a player would, through whatever handler the store bound to it. A
    // failed ASSERT leaves only this helper, so the calling test carries on after it.
    void tap(const char* id) {
        rf::Button* b = buttons[rowOf(id)]->get<rf::Button>();
        ASSERT_TRUE(b->isInteractable()) << id;
        b->press();
    }
    bool shown(const char* id) { return buttons[rowOf(id)]->activeSelf(); }
    // Reads the stored amount and not the label, so tests can check separately what was saved and
    // what is shown.
    int32_t cash() { return prefs().getInt("TotalCash"); }

    rf::Engine engine_{quietEngineConfig(), registerAll};
    rf::Object* screen = nullptr;
    rf::PanelGroup* gunStore = nullptr;
    rf::PanelGroup* upgrades = nullptr;
    rf::Object* notice = nullptr;
    rf::Object* letsGo = nullptr;
    rf::Text* balance = nullptr;
    StoreUIManager* store = nullptr;
    std::vector<rf::Object*> buttons;  // in kRows order
};

// --- opening -----------------------------------------------------------------------------------

TEST_F(StoreTest, AFreshInstallWritesFifteenAndSevenZerosOnTheFirstFrame) {
    build();
    screen->setActive(true);
    // Switching the screen on writes nothing yet; the defaults appear when the first frame runs.
    EXPECT_FALSE(prefs().hasKey("TotalCash"));
    engine_.runFrames(1);
    EXPECT_EQ(cash(), 15);
    for (const char* flag : kFlags) {
        SCOPED_TRACE(flag);
        EXPECT_TRUE(prefs().hasKey(flag));
        // The fallback of -1 tells a stored 0 from a key that was never written.
        EXPECT_EQ(prefs().getInt(flag, -1), 0);
    }
    EXPECT_EQ(balance->text, "15");
    for (const Row& r : kRows) EXPECT_TRUE(shown(r.id)) << r.id;
    const Purchaseables& ak = store->totalPurchaseables[rowOf("ak47")];
    EXPECT_EQ(world().get(ak.nameTxt)->text, "Name of ak47");
    EXPECT_EQ(world().get(ak.detaiksTxt)->text, "About ak47");
    EXPECT_EQ(world().get(ak.localPriceTxt)->text, "600");
}

TEST_F(StoreTest, StoredValuesAreKeptOnOpening) {
    // A stored 0 must count as a balance. If it were taken for a missing one, the store would put
    // the opening 15 back. MP5 is left out here and still gets its 0.
    open({{"TotalCash", 0}, {"AK47", 1}, {"Grenades", 0}});
    EXPECT_EQ(cash(), 0);
    EXPECT_EQ(balance->text, "0");
    EXPECT_EQ(prefs().getInt("AK47"), 1);
    EXPECT_EQ(prefs().getInt("MP5", -1), 0);
}

// Re-entering the store hides exactly what is owned: each gun by its own flag, every gun while
// all are unlocked, and the grenade and unlock-all controls by theirs.
TEST_F(StoreTest, OpeningHidesTheControlsOfWhatIsOwned) {
    struct Case {
        const char* name;
        PrefsValues stored;
        std::vector<const char*> hidden;
    };
    // Only the value 1 counts as owned, so a flag of 2 hides nothing. UnlockAllGuns hides the five
    // guns and its own control, seven rows less grenades.
    const Case cases[] = {
        {"nothing", {}, {}},
        {"two guns", {{"Shotgun", 1}, {"SniperRifle", 1}}, {"shotgun", "sniperrifle"}},
        {"a flag of 2 is no purchase", {{"MP5", 2}, {"Grenades", 2}}, {}},
        {"grenades", {{"Grenades", 1}}, {"grenades"}},
        {"every gun unlocked",
         {{"UnlockAllGuns", 1}},
         {"mp5", "ak47", "m4rifle", "shotgun", "sniperrifle", "unlock_guns"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every round starts from nothing. Kept preferences would carry ownership over, and kept
        // entries in buttons would make rowOf() point at the previous round's objects.
        world().clear();
        prefs().deleteAll();
        buttons.clear();
        open(c.stored);
        for (const Row& r : kRows) {
            // The id is wrapped in a std::string so that the search compares characters; two const
            // char pointers would be compared by address.
            const bool hide =
                std::find(c.hidden.begin(), c.hidden.end(), std::string(r.id)) != c.hidden.end();
            EXPECT_EQ(shown(r.id), !hide) << r.id;
        }
    }
}

// --- buying ------------------------------------------------------------------------------------

TEST_F(StoreTest, APriceUpToTheBalanceBuysAndOneAboveItChangesNothing) {
    struct Case {
        int32_t balance;
        bool bought;
    };
    // The limit is inclusive: 250 buys the 250 item and leaves 0, 249 is refused and stays 249,
    // and 1000 leaves 750.
    for (const Case& c : {Case{250, true}, Case{249, false}, Case{1000, true}}) {
        SCOPED_TRACE(c.balance);
        world().clear();
        prefs().deleteAll();
        buttons.clear();
        open({{"TotalCash", c.balance}});
        tap("mp5");
        // Expected for the refused purchase too, so this line is logged for the attempt and says
        // nothing about its success.
        EXPECT_EQ(logLines("Purchasing by 250"), 1u);
        EXPECT_EQ(prefs().getInt("MP5"), c.bought ? 1 : 0);
        EXPECT_EQ(cash(), c.bought ? c.balance - 250 : c.balance);
        EXPECT_EQ(shown("mp5"), !c.bought);
        EXPECT_EQ(notice->activeSelf(), !c.bought);
        EXPECT_EQ(logLines("You dont have enough cash! play game or watch video to earn cash!"),
                  c.bought ? 0u : 1u);
        engine_.runFrames(1);
        EXPECT_EQ(balance->text, std::to_string(cash()));
        // Emptied so that the exact counts of the next round start from zero.
        engine_.log().clear();
    }
}

// With the first tap at 0 seconds and the second at 1.0, the notice is still up at 1.9 and gone at
// 2.1. A second tap that restarted the wait would keep it up until 3.0. The last look, at 3.6,
// makes sure it has not come back.
TEST_F(StoreTest, TwoFailedTapsShowTheNoticeOnceUntilTwoSecondsAfterTheFirst) {
    open({{"TotalCash", 10}});
    tap("ak47");
    EXPECT_TRUE(notice->activeSelf());
    engine_.runSeconds(1.0);
    tap("m4rifle");
    engine_.runSeconds(0.9);
    EXPECT_TRUE(notice->activeSelf());
    engine_.runSeconds(0.2);
    EXPECT_FALSE(notice->activeSelf());
    engine_.runSeconds(1.5);
    EXPECT_FALSE(notice->activeSelf());
    EXPECT_EQ(cash(), 10);
    EXPECT_EQ(prefs().getInt("AK47"), 0);
    EXPECT_EQ(prefs().getInt("M4Rifle"), 0);
}

TEST_F(StoreTest, TheShotgunAloneBringsOutLetsGo) {
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.id);
        world().clear();
        prefs().deleteAll();
        buttons.clear();
        // More than the dearest row at 3000, so each of the seven purchases goes through and
        // leaves 5000 less its price.
        open({{"TotalCash", 5000}});
        tap(r.id);
        EXPECT_EQ(prefs().getInt(r.key), 1);
        EXPECT_EQ(cash(), 5000 - r.price);
        EXPECT_FALSE(shown(r.id));
        EXPECT_EQ(letsGo->activeSelf(), std::string(r.id) == "shotgun");
    }
}

TEST_F(StoreTest, AnOwnedItemIsNeverChargedAgain) {
    struct Case {
        const char* name;
        PrefsValues stored;
        const char* item;
    };
    const Case cases[] = {
        {"bought in this visit", {}, "grenades"},
        {"bought before", {{"Grenades", 1}}, "grenades"},
        {"a gun while every gun is unlocked", {{"UnlockAllGuns", 1}}, "ak47"},
        {"unlock-all twice", {}, "unlock_guns"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world().clear();
        prefs().deleteAll();
        buttons.clear();
        // The cases are const, so the balance is added to a copy. The test at the end still looks
        // at c.stored, whose emptiness means that nothing was owned beforehand.
        PrefsValues stored = c.stored;
        stored.push_back({"TotalCash", 5000});
        build(stored);
        screen->setActive(true);
        engine_.runSeconds(0.3);
        const Purchaseables& row = store->totalPurchaseables[rowOf(c.item)];
        // Called as the row's button would, whether or not the button is still there.
        store->buyFromLocal(row.LocalValue, row.ProductID);
        const int32_t after = cash();
        // The second call must find the item owned in every case. For grenades bought in this
        // visit the first call takes 5000 to 4700 and this one leaves 4700; with the flag stored
        // before, both leave 5000.
        store->buyFromLocal(row.LocalValue, row.ProductID);
        EXPECT_EQ(cash(), after);
        EXPECT_EQ(cash(), c.stored.empty() ? 5000 - row.LocalValue : 5000);
        EXPECT_FALSE(shown(c.item));
        // A lower bound, because the log is not emptied between rounds and an item owned
        // beforehand is reported by both calls.
        EXPECT_GE(logLines("owned already; nothing is charged"), 1u);
    }
}

TEST_F(StoreTest, UnknownItemsAndNegativePricesAreReportedAndChargeNothing) {
    build({{"TotalCash", 500}});
    // Both rows are spoilt before the screen is switched on, so the reports expected below come
    // from the opening itself, ahead of any tap.
    store->totalPurchaseables[rowOf("mp5")].ProductID = "MP5";  // identifiers are lower case
    store->totalPurchaseables[rowOf("ak47")].LocalValue = -100;
    screen->setActive(true);
    engine_.runSeconds(0.3);
    EXPECT_EQ(logLines("totalPurchaseables[0].ProductID \"MP5\" is not an item the store sells"),
              1u);
    EXPECT_EQ(logLines("totalPurchaseables[1].LocalValue -100 is not a price"), 1u);
    // The ids given to tap() still come from kRows, while the bound handler passes on the spoilt
    // values. The buttons remain in place and pressable; the refusal happens in the purchase.
    tap("mp5");
    tap("ak47");
    store->buyFromLocal(10, "laser");
    EXPECT_EQ(cash(), 500);
    EXPECT_EQ(prefs().getInt("MP5"), 0);
    EXPECT_EQ(prefs().getInt("AK47"), 0);
    EXPECT_EQ(logLines("\"laser\" is not an item the store sells; nothing is charged"), 1u);
    // A second message, from the tap, worded differently from the one logged at opening.
    // Subtracting -100 would have raised the balance to 600, which the check for 500 rules out.
    EXPECT_EQ(logLines("-100 is not a price for \"ak47\"; nothing is charged"), 1u);
    EXPECT_FALSE(notice->activeSelf());
    EXPECT_TRUE(shown("mp5"));
    EXPECT_TRUE(shown("ak47"));
}

// A button is bound to the price its row held then; binding again replaces, never adds.
TEST_F(StoreTest, RowsBindTheirButtonsOnceWithThePriceTheyHeld) {
    open({{"TotalCash", 1000}});
    // Changed after the button was bound, so the tap still charges the old 400: 1000 becomes 600.
    store->totalPurchaseables[rowOf("shotgun")].LocalValue = 900;
    tap("shotgun");
    EXPECT_EQ(cash(), 600);  // the price at binding time

    // Takes the purchase back by hand, flag and button both; otherwise the next tap would meet an
    // owned item or a hidden control.
    prefs().setInt("Shotgun", 0);
    buttons[rowOf("shotgun")]->setActive(true);
    // Bound twice in a row on purpose: the new handler has to take the place of the old one, and
    // carry the price of 900 the row holds now.
    store->UpdateUISettings();
    store->UpdateUISettings();
    tap("shotgun");
    EXPECT_EQ(cash(), 600) << "900 is above the balance";
    prefs().setInt("TotalCash", 900);
    tap("shotgun");
    EXPECT_EQ(cash(), 0) << "charged once";
}

// --- cash --------------------------------------------------------------------------------------

TEST_F(StoreTest, TheBalanceTextFollowsTheStoredValueEveryFrame) {
    open();
    prefs().setInt("TotalCash", 4321);
    engine_.runFrames(1);
    EXPECT_EQ(balance->text, "4321");
    // A value no balance can hold is reported once and shown as the nearest one.
    prefs().setInt("TotalCash", -40);
    // Three frames with the same bad value, so a report repeated on each frame would be counted
    // three times.
    engine_.runFrames(3);
    EXPECT_EQ(balance->text, "0");
    EXPECT_EQ(logLines("\"TotalCash\" holds -40"), 1u);
}

TEST_F(StoreTest, CashSumsHoldAtTheEndsInsteadOfWrapping) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        int32_t balance;
        int32_t add;
        int32_t after;
    };
    open();
    // The sums have to be held before they can overflow: kMax - 5 plus 100 stays at kMax, 20 minus
    // 50 stops at 0, and adding the lowest int32_t to 0 gives 0 as well.
    for (const Case& c : {Case{kMax - 5, 100, kMax}, Case{20, -50, 0}, Case{20, -20, 0},
                          Case{100, 15, 115}, Case{0, std::numeric_limits<int32_t>::min(), 0}}) {
        SCOPED_TRACE(std::to_string(c.balance) + " + " + std::to_string(c.add));
        prefs().setInt("TotalCash", c.balance);
        store->UpdateCash(c.add);
        EXPECT_EQ(cash(), c.after);
        // Read without running a frame, so UpdateCash has to refresh the label itself and not
        // leave it to the next frame.
        EXPECT_EQ(balance->text, std::to_string(c.after));
    }
}

// --- sub-panels --------------------------------------------------------------------------------

TEST_F(StoreTest, ASubPanelFadesInOverAFifthOfASecondThenTakesTouches) {
    // Uses build() and not open(), which would run past the whole fade before the first look.
    build();
    screen->setActive(true);
    engine_.runFrames(1);
    EXPECT_EQ(store->currentSubmenu, "GunStore");
    EXPECT_TRUE(store->canShowMenu);
    EXPECT_LT(gunStore->alpha, 0.2f);
    EXPECT_FALSE(gunStore->interactable);
    // Roughly 0.12 of the 0.2 seconds have passed by the end of this step, so the alpha is
    // somewhere past the middle. The further 0.15 carries it beyond the end, where it must rest at
    // exactly 1.
    engine_.runSeconds(0.1);
    EXPECT_GT(gunStore->alpha, 0.4f);
    EXPECT_LT(gunStore->alpha, 1.0f);
    engine_.runSeconds(0.15);
    EXPECT_EQ(gunStore->alpha, 1.0f);
    EXPECT_TRUE(gunStore->interactable);
    EXPECT_TRUE(gunStore->blocksTouches);
    EXPECT_FALSE(store->canShowMenu);

    // No frame runs before the checks: the panel being left goes dark and stops taking touches at
    // once, without a fade of its own.
    store->OpenSubmenu("Upgrades");
    EXPECT_EQ(store->currentSubmenu, "Upgrades");
    EXPECT_EQ(gunStore->alpha, 0.0f);
    EXPECT_FALSE(gunStore->interactable);
    EXPECT_FALSE(gunStore->blocksTouches);
}

TEST_F(StoreTest, ANameNoSubPanelBearsHidesThemAllAndKeepsTheCurrentOne) {
    open();
    store->OpenSubmenu("Armour");
    EXPECT_EQ(store->currentSubmenu, "GunStore");
    for (rf::PanelGroup* g : {gunStore, upgrades}) {
        EXPECT_EQ(g->alpha, 0.0f);
        EXPECT_FALSE(g->interactable);
        EXPECT_FALSE(g->blocksTouches);
    }
}

// --- grants ------------------------------------------------------------------------------------

TEST_F(StoreTest, GrantsSetTheFlagAndHideTheirTaggedControlWithoutCash) {
    struct Case {
        const char* operation;
        const char* item;
    };
    // The operation is the name under which world().call finds the method, the item is the kRows
    // id used to look up its key and its button; here the two happen to be equal.
    const Case cases[] = {
        {"shotgun", "shotgun"},
        {"mp5", "mp5"},
        {"ak47", "ak47"},
        {"m4rifle", "m4rifle"},
        {"sniperrifle", "sniperrifle"},
        {"grenades", "grenades"},
    };
    // Less than the cheapest price of 250, so a grant that went through the ordinary purchase
    // would be refused and its flag would stay 0.
    open({{"TotalCash", 40}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        ASSERT_TRUE(world().call(*store, c.operation, {}));
        EXPECT_EQ(prefs().getInt(kRows[rowOf(c.item)].key), 1);
        EXPECT_FALSE(shown(c.item));
    }
    EXPECT_EQ(cash(), 40);
    // Owning all five guns one by one is not the same as unlock-all, so that control stays on
    // offer.
    EXPECT_TRUE(shown("unlock_guns"));
    // The shotgun was among the grants, yet the button that a bought shotgun brings out stays
    // hidden.
    EXPECT_FALSE(letsGo->activeSelf());
}

}  // namespace
}  // namespace game::store_test
