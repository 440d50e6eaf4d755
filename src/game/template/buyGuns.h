#pragma once

#include <cstdint>

#include "game/progress/PersistedKeys.h"
#include "game/template/ScreenParts.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/TypeRegistry.h"

namespace rf {
class Text;
}

namespace game {

// The gun shop of the template flow: the first gun is everyone's, the second and third are
// bought once each for coins ("Gun1Bought", "Gun2Bought"), their buy buttons giving way to
// select buttons and their lock pictures going, the Next button showing once one is bought,
// and the balance shown every frame. A gun already bought is never charged again.
// gunsbuy1Btn and gun1SelectBtn belong to the first gun, which nothing here switches.
class buyGuns : public rf::Component {
public:
    static constexpr int32_t kGun1Price = 500;
    static constexpr int32_t kGun2Price = 1000;

    bool checkGunsBtns = false;
    rf::ObjectRef gunsbuy1Btn;
    rf::ObjectRef gunsbuy2Btn;
    rf::ObjectRef gunsbuy3Btn;
    rf::ObjectRef gun1SelectBtn;
    rf::ObjectRef gun2SelectBtn;
    rf::ObjectRef gun3SelectBtn;
    rf::ObjectRef NextButton;
    rf::ObjectRef lookimg1;
    rf::ObjectRef lookimg2;
    rf::Ref<rf::Text> moneyDisplay;

    void onFirstFrame();
    void onFrame();

    void gunBuyButton(int32_t any);

    static void describe(rf::TypeBuilder<buyGuns>& t);

private:
    bool bought(keys::IntKey key) const;

    ScreenParts parts_{*this};
};

}  // namespace game
