#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"

namespace game {

// What every cross-promotion view shares: its children hidden until it has something to show,
// a close button, and the picture download for its button. Each view's requests belong to its
// routines, so they go (and deliver nothing) when the view does.
class CrossPromoView : public rf::Component {
public:
    rf::Ref<rf::Button> button;

    // Every direct child of the view's object on or off, in order; the object itself stays.
    void setKids(bool status);
    void close();

protected:
    // Downloads the picture at `address` into the button's image, as a sprite of the whole
    // picture with pivot (0, 0) and `pixelsPerUnit`. Applied only while `stillShown()` holds
    // when it arrives: a view that has moved on to another record keeps the newer one's
    // picture. A failed download leaves the picture as it was (the web service logs why).
    rf::Routine downloadPicture(std::string address, float pixelsPerUnit,
                                std::function<bool()> stillShown);

    template <class V>
    static void describeView(rf::TypeBuilder<V>& t) {
        t.field("button", static_cast<rf::Ref<rf::Button> V::*>(&V::button));
        t.op("setKids", static_cast<void (V::*)(bool)>(&V::setKids));
        t.op("close", static_cast<void (V::*)()>(&V::close));
    }
};

}  // namespace game
