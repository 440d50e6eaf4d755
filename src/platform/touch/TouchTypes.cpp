/*
 * Makes the touch components known to a type registry under fixed names, together with the
 * listener record.
 */
#include "platform/touch/TouchTypes.h"

#include "platform/touch/TouchButton.h"
#include "platform/touch/TouchControl.h"
#include "platform/touch/TouchJoystick.h"
#include "platform/touch/TouchLayout.h"
#include "platform/touch/TouchPad.h"
#include "platform/ui/UiListener.h"

namespace rf {

void registerTouchTypes(TypeRegistry& registry) {
    // Buttons bind listeners in scenes; registering the record twice is harmless.
    registry.addRecord<UiListener>("UiListener");
    // Added ahead of TouchPad, which names TouchControl as its base in describe().
    registry.addComponent<TouchControl>("TouchControl");
    registry.addComponent<TouchJoystick>("TouchJoystick");
    registry.addComponent<TouchButton>("TouchButton");
    registry.addComponent<TouchPad>("TouchPad");
    registry.addComponent<TouchLayout>("TouchLayout");
}

}  // namespace rf
