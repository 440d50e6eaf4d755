/*
 * Registers the texts, price, item id and widget references of a store row by name with the type
 * registry, so that rows authored in a scene can be matched to these members.
 */
#include "game/weapons/Purchaseables.h"

#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace game {

void Purchaseables::describe(rf::TypeBuilder<Purchaseables>& t) {
    t.field("name", &Purchaseables::name);
    t.field("details", &Purchaseables::details);
    t.field("LocalValue", &Purchaseables::LocalValue);
    t.field("ProductID", &Purchaseables::ProductID);
    t.field("nameTxt", &Purchaseables::nameTxt);
    t.field("detaiksTxt", &Purchaseables::detaiksTxt);
    t.field("localPriceTxt", &Purchaseables::localPriceTxt);
    t.field("buyLocalBtn", &Purchaseables::buyLocalBtn);
}

}  // namespace game
