/*
 * Keeps the player's hit points, turns their loss into pain, death and a restart, and runs the use
 * ray and slow motion. A hit passes from takeDamage through painEffects and report to die, which
 * locks the input, starts the camera's fall and leaves a routine to wait before restart. While the
 * player lives, onFrame casts the use ray before it looks at the use key, because updateUse acts
 * on the target updateUseRay has just stored. Slow motion comes last, dead or alive, so that it
 * can still ease out after death.
 */
#include "platform/shooter/PlayerBody.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/shooter/InputState.h"
#include "platform/shooter/PlayerCamera.h"
#include "platform/ui/Image.h"

namespace rf {

namespace {

constexpr const char* kUsableTag = "Usable";

}  // namespace

// Both are looked up again while missing: game code may add them after the first frame.
InputState* PlayerBody::input() const {
    // The cached reference spares the search. A search that succeeds here is not stored, since the
    // method is const, so a component added late is searched for at each call.
    if (InputState* in = world().get(input_)) return in;
    return findRegistered<InputState>(object());
}

PlayerCamera* PlayerBody::camera() const {
    if (PlayerCamera* cam = world().get(camera_)) return cam;
    return object().getInChildren<PlayerCamera>(true);
}

void PlayerBody::onFirstFrame() {
    if (const InputState* in = findRegistered<InputState>(object())) input_ = {in->id()};
    if (const PlayerCamera* cam = object().getInChildren<PlayerCamera>(true)) camera_ = {cam->id()};
}

void PlayerBody::onFrame() {
    // Real time, so that slow motion does not stretch the hit marker or the pain flash.
    const float realDt = time().unscaledDeltaTime();
    hitMarkerTime = std::max(0.0f, hitMarkerTime - realDt);
    fadeFlash(realDt);
    if (dead) {
        // Whatever the input component does meanwhile, the dead stay still.
        if (InputState* in = input()) in->locked = true;
        // updateUseRay no longer runs once dead, so what it last stored has to be cleared here, or
        // useTarget() would go on naming an object.
        reticle = ReticleState::None;
        useTarget_ = {};
        useTargetUsable_ = false;
        if (hooks.pickUpPrompt) hooks.pickUpPrompt(false, itemInfo);
    } else {
        updateUseRay();
        updateUse();
    }
    updateBulletTime();
}

void PlayerBody::onDisable() {
    // The easing advances only through onFrame, so slow motion still engaged is released here
    // instead of being left to ease out.
    if (!bulletTime_.engaged()) return;
    bulletTime_.release(world().time(), world().service<AudioSystem>());
}

// --- damage ----------------------------------------------------------------------------------

void PlayerBody::takeDamage(float amount, ObjectRef /*attacker*/, bool /*melee*/) {
    // Below 1 counts as dead, not below 0: a hit of 99.5 on 100 leaves 0.5 and kills. Later hits
    // stop here and are not even reported.
    if (hitPoints < 1.0f) return;
    if (!invulnerable) {
        hitPoints -= amount;
        painEffects();
    }
    report();
    if (hitPoints < 1.0f) die();
}

bool PlayerBody::heal(float amount) {
    // The test on hitPoints is not covered by `dead`: during the report of a killing hit `dead` is
    // still false, and a hook that heals at that moment must not revive the player.
    if (dead || hitPoints < 1.0f || amount <= 0.0f || hitPoints >= maxHitPoints) return false;
    hitPoints = std::min(maxHitPoints, hitPoints + amount);
    report();
    return true;
}

void PlayerBody::kill() {
    if (dead) return;
    // Brings 40 down to 0 but leaves a value already below zero alone, so the report that follows
    // is always below 1.
    hitPoints = std::min(hitPoints, 0.0f);
    report();
    die();
}

void PlayerBody::report() {
    if (hooks.healthReported) hooks.healthReported(hitPoints);
}

void PlayerBody::painEffects() {
    // Each hit starts the flash again at full strength instead of adding to what is left of the
    // last one.
    flash_ = clamp01(painFlashAlpha);
    if (Object* f = world().get(painFlash); f && !f->activeSelf()) f->setActive(true);
    // Zero seconds fades nothing; it only writes the new alpha into the image at once.
    fadeFlash(0.0f);
    // The death cry replaces the pain sound on the killing hit.
    if (hitPoints >= 1.0f) playSound(painSound);
    // Up by the whole painKick and sideways by at most half of it either way: with 3 degrees,
    // between -1.5 and 1.5.
    if (PlayerCamera* cam = camera()) cam->kick(painKick, random().range(-0.5f, 0.5f) * painKick);
}

void PlayerBody::fadeFlash(float seconds) {
    Object* f = world().get(painFlash);
    Image* image = f ? findRegistered<Image>(*f) : nullptr;
    if (!image) return;
    if (seconds > 0.0f) {
        // The frame that reached zero has already written it, so from then on the image is left
        // alone.
        if (flash_ <= 0.0f) return;
        // Alpha lost per second: 0.5 over 0.4 s gives 1.25, so a frame of 0.1 s takes the flash
        // from 0.5 to 0.375. A fade time of zero gets a rate so high that the flash is gone at the
        // next step.
        const float rate = painFlashTime > 0.0f ? painFlashAlpha / painFlashTime : 1e6f;
        flash_ = moveTowards(flash_, 0.0f, rate * seconds);
    }
    image->color.a = flash_;
}

void PlayerBody::playSound(const std::string& clip) {
    if (clip.empty()) return;
    if (AudioSource* source = findRegistered<AudioSource>(object())) {
        source->playOneShot(clip);
        return;
    }
    // At the eye, where the listener is: heard at full volume.
    const PlayerCamera* cam = camera();
    const Vec3 at = cam ? cam->object().position() : object().position();
    world().service<AudioSystem>().playClipAtPoint(clip, at);
}

// --- death -----------------------------------------------------------------------------------

void PlayerBody::die() {
    // Both takeDamage and kill lead here; the flag, set before anything else, keeps the sound, the
    // camera drop and the restart routine to one run.
    if (dead) return;
    dead = true;
    reticle = ReticleState::None;
    if (InputState* in = input()) in->locked = true;
    playSound(dieSound);
    if (PlayerCamera* cam = camera()) cam->startDeathDrop(cameraDropTime);
    startRoutine(deathRoutine());
}

Routine PlayerBody::deathRoutine() {
    co_await seconds(std::max(restartDelay, 0.0f));
    // Set before restart, so the hook already finds the flag raised when it runs.
    restarting = true;
    restart();
}

void PlayerBody::restart() {
    if (hooks.restart) {
        hooks.restart();
        return;
    }
    SceneManager& scenes = world().scenes();
    const int index = scenes.activeIndex();
    // A negative index names no scene that could be loaded again, so the player stays dead and the
    // log says why.
    if (index < 0) {
        log().warning(object().path() +
                      ": the player died in a scene with no build index; "
                      "nothing to reload");
        return;
    }
    scenes.load(index);
}

// --- the use ray -----------------------------------------------------------------------------

PlayerBody::UseHit PlayerBody::findUseHit() const {
    const PlayerCamera* cam = camera();
    if (!cam) return {};
    const Object& eye = cam->object();
    // Trigger volumes count as hits too, so a pickup whose collider is only a trigger can be
    // found.
    const auto hit = world().service<PhysicsWorld>().raycast(
        eye.position(), eye.forward(), useDistance, static_cast<uint32_t>(useMask),
        QueryTriggers::Collide);
    if (!hit) return {};
    // A pickup is often a model below the object that carries the pickup component.
    for (Object* o = world().get(hit->object); o; o = o->parent()) {
        // Climbing from the hit collider, the nearest object that is a pickup or has the tag wins.
        // If none up to the root qualifies, the result is empty.
        NamedPickup* pickup = findInterface<NamedPickup>(*o);
        if (pickup || o->compareTag(kUsableTag)) return {o, pickup};
    }
    return {};
}

void PlayerBody::updateUseRay() {
    const UseHit hit = findUseHit();
    useTarget_ = hit.object ? hit.object->ref() : ObjectRef{};
    // Kept apart from the target itself: a pickup without the tag still shows its name and
    // reticle, but updateUse does not act on it.
    useTargetUsable_ = hit.object && hit.object->compareTag(kUsableTag);
    if (hit.pickup) {
        // Not cleared when the ray moves off, so the prompt hook goes on receiving the last name,
        // with false beside it.
        itemInfo = hit.pickup->getNameOfItem();
        reticle = ReticleState::Pickup;
    } else {
        reticle = useTargetUsable_ ? ReticleState::Usable : ReticleState::Crosshair;
    }
    if (hooks.pickUpPrompt) hooks.pickUpPrompt(hit.pickup != nullptr, itemInfo);
}

void PlayerBody::updateUse() {
    const InputState* in = input();
    // Taken before the other tests, so that lastUse_ follows the key in every living frame. A key
    // already held when the ray reaches a target is then no new press.
    const bool pressed = risingEdge(in && in->usePress, lastUse_);
    if (!pressed || in->locked || !useTargetUsable_) return;
    // Both messages are optional: a door takes only the second, a pickup only the first.
    if (Object* target = world().get(useTarget_)) target->deliver("PickUpItem", {}, false);
    // Looked up a second time because the first message may have destroyed the target, as a pickup
    // that is taken may well do.
    if (Object* target = world().get(useTarget_)) target->deliver("ActivateObject", {}, false);
}

// --- slow motion -----------------------------------------------------------------------------

void PlayerBody::updateBulletTime() {
    const InputState* in = input();
    const bool wanted = !dead && in && !in->locked && in->bulletTimePress;
    // Once engaged, the update keeps running without the key, as that is what eases time back to
    // normal.
    if (!wanted && !bulletTime_.engaged()) return;
    // Copied at each update, so a change to either setting takes effect even while slow motion
    // runs.
    bulletTime_.slowScale = bulletTimeScale;
    bulletTime_.easeTime = bulletTimeEase;
    bulletTime_.update(wanted, world().time(), world().service<AudioSystem>());
}

void PlayerBody::describe(TypeBuilder<PlayerBody>& t) {
    t.field("hitPoints", &PlayerBody::hitPoints)
        .field("maxHitPoints", &PlayerBody::maxHitPoints)
        .field("invulnerable", &PlayerBody::invulnerable)
        .field("useDistance", &PlayerBody::useDistance)
        .field("useMask", &PlayerBody::useMask)
        .field("painFlash", &PlayerBody::painFlash)
        .field("painFlashAlpha", &PlayerBody::painFlashAlpha)
        .field("painFlashTime", &PlayerBody::painFlashTime)
        .field("painSound", &PlayerBody::painSound)
        .field("dieSound", &PlayerBody::dieSound)
        .field("painKick", &PlayerBody::painKick)
        .field("cameraDropTime", &PlayerBody::cameraDropTime)
        .field("restartDelay", &PlayerBody::restartDelay)
        .field("bulletTimeScale", &PlayerBody::bulletTimeScale)
        .field("bulletTimeEase", &PlayerBody::bulletTimeEase)
        .field("hitMarkerDuration", &PlayerBody::hitMarkerDuration);
    t.state("dead", &PlayerBody::dead)
        .state("restarting", &PlayerBody::restarting)
        .state("itemInfo", &PlayerBody::itemInfo)
        .state("reticle", &PlayerBody::reticle)
        .state("hitMarkerTime", &PlayerBody::hitMarkerTime);
    // "ApplyDamage" leads to the one-argument applyDamage, which calls takeDamage with no attacker
    // and melee false.
    t.op("ApplyDamage", &PlayerBody::applyDamage)
        .op("takeDamage", &PlayerBody::takeDamage)
        .op("heal", &PlayerBody::heal)
        .op("kill", &PlayerBody::kill)
        .op("showHitMarker", &PlayerBody::showHitMarker);
}

}  // namespace rf
