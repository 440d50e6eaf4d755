/*
 * Poses the blocky character by turning a state name and a time into angles, and those into
 * coloured mesh parts placed relative to the object. currentParts() takes the name and time from
 * `pose` or from the object's Animator, poseFromStateName() maps the name to a pose, and posed()
 * builds the parts from what anglesFor() returns. These steps store nothing on the component, so
 * equal inputs give equal parts.
 */
#include "platform/render/CharacterModel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <typeinfo>

#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Renderer.h"

namespace rf {

namespace {

// Only `text` is lowered, so `word` must be given in lower case.
bool containsNoCase(std::string_view text, std::string_view word) {
    if (word.size() > text.size()) return false;
    for (size_t i = 0; i + word.size() <= text.size(); ++i) {
        bool same = true;
        for (size_t j = 0; j < word.size() && same; ++j) {
            same = std::tolower(static_cast<unsigned char>(text[i + j])) == word[j];
        }
        if (same) return true;
    }
    return false;
}

Mat4 rotateX(float degrees) {
    return Mat4::trs({}, Quat::angleAxis(degrees, {1, 0, 0}), {1, 1, 1});
}

Mat4 translate(Vec3 t) {
    return Mat4::trs(t, {}, {1, 1, 1});
}

Mat4 scale(Vec3 s) {
    return Mat4::trs({}, {}, s);
}

// A limb hanging from `pivot`, swung about X (negative swings forward).
Mat4 limb(const Mat4& root, Vec3 pivot, float swing, float length, float thickness) {
    // Reads from the right: scale, move down by half the length so that the top of a mesh two
    // units tall sits at the origin, swing, then carry to the pivot. Swinging before the move down
    // would turn the limb about its middle.
    return root * translate(pivot) * rotateX(swing) * translate({0, -length * 0.5f, 0}) *
           scale({thickness, length * 0.5f, thickness});
}

// Limbs, lean and fall are degrees about X; bob and lift are heights; recoil is 1 at a shot and
// fades towards 0.
struct Angles {
    float leftLeg = 0, rightLeg = 0, leftArm = -8, rightArm = -8;
    float lean = 0, bob = 0, fall = 0, lift = 0;
    bool aiming = false;
    float recoil = 0;
};

Angles anglesFor(CharacterPose pose, float normalizedTime, float seconds, bool armed) {
    Angles a;
    const float phase = normalizedTime * 2.0f * kPi;
    const float s = std::sin(phase);
    switch (pose) {
        case CharacterPose::Idle:
            a.bob = std::sin(seconds * 2.0f) * 0.01f;
            break;
        case CharacterPose::Walk:
            // The legs oppose each other and each arm opposes the leg on its side. A quarter into
            // the cycle s is 1, which puts the left leg at -25 and the left arm at 20.
            a.leftLeg = -25.0f * s;
            a.rightLeg = 25.0f * s;
            a.leftArm = 20.0f * s;
            a.rightArm = -20.0f * s;
            a.bob = std::fabs(s) * 0.03f;
            break;
        case CharacterPose::Run:
            a.leftLeg = -42.0f * s;
            a.rightLeg = 42.0f * s;
            a.leftArm = 35.0f * s;
            a.rightArm = -35.0f * s;
            a.lean = 8.0f;
            a.bob = std::fabs(s) * 0.06f;
            break;
        case CharacterPose::Shoot: {
            a.aiming = true;
            const float sinceShot = normalizedTime - std::floor(normalizedTime);
            // The fraction restarts with each loop, so a loop is one shot. Recoil is 1 at its
            // start, with the arms at -75, and about 0.05 a quarter of the way in, with the arms
            // near -84.5.
            a.recoil = std::exp(-sinceShot * 12.0f);
            a.leftArm = a.rightArm = -85.0f + 10.0f * a.recoil;
            break;
        }
        case CharacterPose::Dead: {
            const float t = clamp01(normalizedTime / 0.5f);
            // Fast at first, then slowing. At time 0.25, t is 0.5 and eased is 0.75, so the body
            // has tipped 67.5 degrees; from time 0.5 on it stays flat.
            const float eased = 1.0f - (1.0f - t) * (1.0f - t);
            a.fall = -90.0f * eased;  // over backwards
            a.lift = 0.13f * eased;
            a.leftArm = a.rightArm = -20.0f;
            break;
        }
    }
    if (armed && !a.aiming && pose != CharacterPose::Dead) {
        // Carrying the rifle across the chest: the arms hold it, whatever the legs do.
        a.leftArm = -50.0f + a.leftArm * 0.2f;
        // A fifth of the swing remains: at the peak of a walk this arm is at -40 - 4 = -44.
        a.rightArm = -40.0f + a.rightArm * 0.2f;
    }
    return a;
}

}  // namespace

CharacterPose poseFromStateName(std::string_view name) {
    // The order of the tests settles names that hold several words: "run_shoot" is Shoot, because
    // shooting is tested before running.
    if (containsNoCase(name, "dead") || containsNoCase(name, "die")) return CharacterPose::Dead;
    if (containsNoCase(name, "shoot") || containsNoCase(name, "fire") ||
        containsNoCase(name, "attack"))
        return CharacterPose::Shoot;
    if (containsNoCase(name, "run") || containsNoCase(name, "sprint")) return CharacterPose::Run;
    if (containsNoCase(name, "walk") || containsNoCase(name, "move")) return CharacterPose::Walk;
    return CharacterPose::Idle;
}

void CharacterModel::onEnable() {
    world().service<Renderer>().add(*this);
}

void CharacterModel::onDisable() {
    if (auto* r = world().findService<Renderer>()) r->remove(*this);
}

size_t CharacterModel::posed(CharacterPose which, float normalizedTime, float seconds,
                             Parts& out) const {
    const Angles a = anglesFor(which, normalizedTime, seconds, holdsWeapon);
    // Lean and bob apply first, then the fall about the feet. The lift comes last, so it raises a
    // lying body straight up rather than along its own tilted axis.
    const Mat4 root =
        translate({0, a.lift, 0}) * rotateX(a.fall) * translate({0, a.bob, 0}) * rotateX(a.lean);
    size_t n = 0;
    out[n++] = {"box", root * translate({0, 1.22f, 0}) * scale({0.46f, 0.6f, 0.26f}), bodyColor};
    out[n++] = {"box", root * translate({0, 1.70f, 0.01f}) * scale({0.26f, 0.28f, 0.26f}),
                skinColor};
    out[n++] = {"capsule", limb(root, {-0.31f, 1.46f, 0}, a.leftArm, 0.66f, 0.14f), bodyColor};
    out[n++] = {"capsule", limb(root, {0.31f, 1.46f, 0}, a.rightArm, 0.66f, 0.14f), bodyColor};
    out[n++] = {"capsule", limb(root, {-0.11f, 0.92f, 0}, a.leftLeg, 0.9f, 0.18f), legColor};
    out[n++] = {"capsule", limb(root, {0.11f, 0.92f, 0}, a.rightLeg, 0.9f, 0.18f), legColor};
    if (holdsWeapon) {
        const Mat4 rifle = a.aiming ? translate({0.12f, 1.42f, 0.62f - 0.06f * a.recoil}) *
                                          rotateX(-4.0f * a.recoil)
                                    : translate({0.06f, 1.12f, 0.38f}) * rotateX(25.0f);
        out[n++] = {"box", root * rifle * scale({0.07f, 0.12f, 0.62f}), weaponColor};
    }
    // Seven with the weapon, six without; entries of `out` past this count are left as they were.
    return n;
}

size_t CharacterModel::currentParts(Parts& out) {
    const float seconds = static_cast<float>(time().time());
    // A fixed pose has no clip, so world seconds serve as normalised time: a walk takes one cycle
    // a second, and Dead lies flat once the world's time reaches 0.5.
    if (!pose.empty()) return posed(poseFromStateName(pose), seconds, seconds, out);
    const TypeInfo* animatorType = world().registry().find(typeid(Animator));
    auto* animator = animatorType ? static_cast<Animator*>(object().get(*animatorType)) : nullptr;
    if (!animator || !animator->isActiveAndEnabled())
        return posed(CharacterPose::Idle, 0.0f, seconds, out);
    return posed(poseFromStateName(animator->currentStateName(animatorLayer)),
                 animator->currentStateNormalizedTime(animatorLayer), seconds, out);
}

void CharacterModel::describe(TypeBuilder<CharacterModel>& t) {
    t.field("model", &CharacterModel::model)
        .field("bodyColor", &CharacterModel::bodyColor)
        .field("skinColor", &CharacterModel::skinColor)
        .field("legColor", &CharacterModel::legColor)
        .field("weaponColor", &CharacterModel::weaponColor)
        .field("holdsWeapon", &CharacterModel::holdsWeapon)
        .field("pose", &CharacterModel::pose)
        .field("animatorLayer", &CharacterModel::animatorLayer);
}

}  // namespace rf
