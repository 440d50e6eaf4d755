#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Handle.h"
#include "platform/core/TypeRegistry.h"

namespace rf {
class Button;
class Text;
}  // namespace rf

namespace game {

// One row of the weapon store: what it sells, for how much, and the widgets that show it. The
// real rows are authored in the scene; a new row holds the defaults below.
struct Purchaseables {
    std::string name = "HK MP5";
    std::string details = "Powerfull gun with high accuracy & damage";
    int32_t LocalValue = 0;         // the price in cash
    std::string ProductID = "mp5";  // which item a purchase gives (StoreUIManager's table)
    rf::Ref<rf::Text> nameTxt;
    rf::Ref<rf::Text> detaiksTxt;
    rf::Ref<rf::Text> localPriceTxt;
    rf::Ref<rf::Button> buyLocalBtn;

    static void describe(rf::TypeBuilder<Purchaseables>& t);
};

}  // namespace game
