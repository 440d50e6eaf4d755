#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace rf {

class Weapon;

// Which clip a view model plays. Idle runs whenever no other does.
enum class ViewClip : uint8_t { Idle, Draw, Fire, Reload, Throw };

// Where a clip puts the parts at one moment, as offsets from their rest places.
struct ViewPose {
    Vec3 offset;         // of the whole model, metres in the view's axes
    Vec3 turn;           // of the whole model, degrees about x (muzzle up), y, z (roll)
    float action = 0;    // how far back the slide or bolt is, 0..1 of its travel
    float magazine = 0;  // how far out the magazine is, 0 in place .. 1 dropped out of view
    float hand = 0;      // how far the support hand has gone to the magazine, 0..1
    bool held = true;    // false while a thrown weapon is out of the hand
};

// The weapon in the player's hands as the player sees it: the arms and gun below `model`,
// drawn by the weapon camera (their own pass and field of view, so they never reach into a
// wall). It sits on the weapon's object and plays a clip for each of the weapon's events: being
// drawn (switched to), a shot, the start of a reload, a throw; aiming eases the model onto the
// view's centre by `aimOffset`, and the view's own movement adds a walking bob and a sway that
// trails the look. While a scoped weapon is zoomed the model is hidden, the scope shows instead.
//
// Every part's rest place is the one the scene gives it; clips move them from there.
class ViewModel : public Component {
public:
    ObjectRef model;        // posed as a whole; hidden while scoped
    ObjectRef action;       // slides back along -z on a shot, and on the reload's last pull
    ObjectRef magazine;     // drops out along -y in a reload and comes back
    ObjectRef supportHand;  // follows the magazine in a reload
    Vec3 aimOffset{-0.17f, 0.1f, -0.05f};  // from the rest place: the sights on the centre
    float actionTravel = 0.03f;            // metres
    float magazineTravel = 0.25f;          // metres down
    float kickBack = 0.03f;                // metres
    float kickPitch = 5.0f;                // degrees
    float fireTime = 0.18f;  // seconds a shot's clip lasts (short of the weapon's fire rate)
    float drawTime = 0.4f;
    float throwTime = 0.9f;
    float aimTime = 0.18f;       // seconds to ease onto (or off) the sights
    float bobAmount = 0.012f;    // metres at walking speed
    float bobRate = 1.6f;        // bob cycles per metre walked
    float swayAmount = 0.0006f;  // metres per degree a second of look
    float maxSway = 0.025f;

    // --- state ----------------------------------------------------------------------------
    ViewClip clip = ViewClip::Idle;
    float clipTime = 0.0f;  // seconds into the clip
    float aimWeight = 0.0f;
    bool hidden = false;  // by the scope

    void onEnable();
    void onLateFrame();

    // The pose a clip gives at `seconds` of a clip `length` seconds long (idle ignores both but
    // for its breath, at `seconds`).
    ViewPose pose(ViewClip which, float seconds, float length) const;
    // The length of the clip now playing, for the weapon it sits on.
    float clipLength(ViewClip which) const;
    static const char* clipName(ViewClip which);

    static void describe(TypeBuilder<ViewModel>& t);

private:
    void start(ViewClip which);
    void watchWeapon(const Weapon& weapon);
    void applyPose(const ViewPose& pose, float dt);
    void remember();

    int32_t seenShots_ = 0;
    bool wasReloading_ = false;
    bool remembered_ = false;
    float reloadLength_ = 1.8f;
    float bobPhase_ = 0.0f;
    float bobWeight_ = 0.0f;
    Vec3 sway_;
    Vec3 lastEye_;
    Vec3 lastForward_;
    bool haveEye_ = false;
    Vec3 modelRest_, actionRest_, magazineRest_, handRest_;
    Quat modelRestTurn_;
};

}  // namespace rf
