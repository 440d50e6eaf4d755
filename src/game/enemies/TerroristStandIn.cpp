/*
 * Takes hits through two entries that share one health value; the hit that uses it up runs the
 * death once, which flags the reward, counts the kill, shows the popup for a moment and schedules
 * the removal. Without a game manager or gameplay controller in the world, the count or the popup
 * is skipped and the object still goes.
 */
#include "game/enemies/TerroristStandIn.h"

#include "game/enemies/TerroristAI.h"
#include "game/level/GameplayController.h"
#include "game/progress/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/shooter/ShooterLayers.h"

namespace game {

void TerroristStandIn::onCreate() {
    // Shots find hit zones on the characters' layer only.
    object().setLayer(rf::kCharacterLayer);
    if (!object().get<rf::Collider>()) {
        log().error("TerroristStandIn on \"" + object().path() +
                    "\": no collider on its object, so no shot can reach it");
    }
}

void TerroristStandIn::receiveHit(float damage, rf::Vec3 direction) {
    (void)direction;
    // The object stays for two seconds after its death, so later hits are dropped here; otherwise
    // each would count and reward the kill again.
    if (isDead) return;
    health -= damage;
    if (health <= 0.0f) die();
}

void TerroristStandIn::ApplyDamage(float _dmg, rf::Vec3 _dir, std::string _hittedOn) {
    (void)_hittedOn;
    receiveHit(_dmg, _dir);
}

void TerroristStandIn::die() {
    isDead = true;
    TerroristAI::giveReward = true;
    if (GameManager* manager = GameManager::live(world())) manager->updateTerroristKills();
    if (GameplayController* controller = world().findFirst<GameplayController>()) {
        startRoutine(showReward(controller->enimiDeadReward));
    }
    // Longer than the one-second popup wait, so the routine can hide the popup while this object
    // still exists.
    world().destroy(object(), kRemoveSeconds);
}

rf::Routine TerroristStandIn::showReward(rf::ObjectRef popup) {
    if (rf::Object* shown = world().get(popup)) shown->setActive(true);
    co_await rf::seconds(kRewardSeconds);
    if (rf::Object* shown = world().get(popup)) shown->setActive(false);
}

void TerroristStandIn::describe(rf::TypeBuilder<TerroristStandIn>& t) {
    t.field("health", &TerroristStandIn::health);
    t.state("isDead", &TerroristStandIn::isDead);
    t.op("ApplyDamage", &TerroristStandIn::ApplyDamage);
}

}  // namespace game
