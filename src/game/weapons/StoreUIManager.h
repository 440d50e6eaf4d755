#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "game/weapons/Purchaseables.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/TypeRegistry.h"

namespace rf {
class PanelGroup;
class Text;
}  // namespace rf

namespace game {

struct StoreItem;

// The weapon store of the main menu: spends cash on the seven items and sets their ownership
// flags, which the level's loadout reads when a level starts. It never arms the player itself.
//
// What the store keeps is only in the preferences store: the balance under "TotalCash", one
// flag per item. An owned item is never charged again (its flag is 1, or it is a gun while
// every gun is unlocked), and its buy control is hidden whenever the store opens. A row whose
// item is unknown or whose price is negative is bad content: it is reported and sells nothing.
class StoreUIManager : public rf::Component {
public:
    static constexpr int32_t kFirstBalance = 15;
    static constexpr float kFadeSpeed = 5.0f;  // opacity per second: a sub-panel in 0.2 s
    static constexpr float kNoticeSeconds = 2.0f;
    static constexpr size_t kGunButtons = 5;

    std::vector<rf::Ref<rf::PanelGroup>> Submenues;
    rf::ObjectRef ImageCOin;  // the low-balance notice
    rf::Ref<rf::PanelGroup> CurrentMenuCG;
    std::string currentSubmenu = "GunStore";
    bool canShowMenu = false;
    rf::Ref<rf::Text> TotalPlayerCashTxt;
    std::vector<Purchaseables> totalPurchaseables;
    // 0 MP5, 1 AK47, 2 M4 rifle, 3 shotgun, 4 sniper rifle.
    std::vector<rf::ObjectRef> BuyBtns;
    rf::ObjectRef LetsGoBtn;

    void onFirstFrame();
    void onFrame();

    void OpenSubmenu(const std::string& Name);
    void UpdateUISettings();
    void UpdateCash();
    void UpdateCash(int32_t value);
    void buyFromLocal(int32_t value, const std::string& nameOfItem);
    void startAgain();

    // Grants: the flag without cash. Nothing in the store calls them.
    void mp5();
    void ak47();
    void shotgun();
    void m4rifle();
    void sniperrifle();
    void grenades();

    static void describe(rf::TypeBuilder<StoreUIManager>& t);

private:
    bool owned(const StoreItem& item) const;
    void hideControl(const StoreItem& item);
    void hideBuyButton(int32_t index);
    void hideTagged(const char* tag);
    void grant(const StoreItem& item, const char* tag);
    void showPanel(rf::PanelGroup& group, bool shown);
    void fadeIn();
    void checkRow(size_t index, const Purchaseables& row);
    bool firstReport(const std::string& what);

    int32_t shownStored_ = 0;  // the stored balance the text shows
    bool shownOnce_ = false;
    std::set<std::string> reported_;  // bad content, reported once each
};

}  // namespace game
