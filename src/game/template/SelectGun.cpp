/*
 * Turns a button's number into a stored gun flag: 1 to 3 picks a row of a fixed table, whose key
 * is written as 1 and whose message is logged.
 */
#include "game/template/SelectGun.h"

#include "game/progress/PersistedKeys.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace game {

void SelectGun::SelectGunButton(int32_t any) {
    struct Choice {
        keys::IntKey key;
        const char* message;
    };
    static constexpr Choice kChoices[] = {{keys::Gun1, "gun1 is selected"},
                                          {keys::Gun2, "gun2 is selected"},
                                          {keys::Gun3, "gun3 is selected"}};
    if (any < 1 || any > 3) return;
    // Buttons count from 1 and rows from 0, so 2 reads row 1, the Gun2 key; the range check above
    // keeps the index inside the table.
    const Choice& c = kChoices[any - 1];
    keys::write(prefs(), c.key, 1);
    log().info(c.message);
}

void SelectGun::describe(rf::TypeBuilder<SelectGun>& t) {
    t.op("SelectGunButton", &SelectGun::SelectGunButton);
}

}  // namespace game
