// A small world for the enemy tests at 30 frames a second: a floor with a baked navigation
// mesh, the player's body and capsule, the game manager, and terrorists built the way
// tools/scenekit.py's terrorist() lays them out (agent, behaviour and sound on the root; the
// turning model with its animator, hit zones, gun, muzzle and sight trigger below it).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "../GameTestSupport.h"
#include "game/GameTypes.h"
#include "game/enemies/Damage.h"
#include "game/enemies/PlayerDetector.h"
#include "game/enemies/TerroristAI.h"
#include "game/frontend/SoundController.h"
#include "game/level/GameplayController.h"
#include "game/progress/GameData.h"
#include "game/progress/GameManager.h"
#include "platform/animation/Animator.h"
#include "platform/animation/BoneAttachment.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/indicators/OffscreenIndicators.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/shooter/PlayerBody.h"
#include "platform/shooter/ShooterLayers.h"
#include "platform/ui/Text.h"
#include "support/CaseName.h"

namespace enemies_test {

// The engine's step and the conversion in seconds() both use this value, so simulated time stays
// right if it changes.
inline constexpr int kFps = 30;
inline constexpr float kFrame = 1.0f / kFps;

using rf::test::CaseName;

using game_test::quietEngineConfig;
using game_test::registerAll;

// How one terrorist is made; the behaviour's own defaults stand unless `setUp` changes them.
struct TerroristSetup {
    rf::Vec3 position;
    float yaw = 0.0f;  // degrees; 0 faces +Z
    game::TerroristAI::StartBehave start = game::TerroristAI::StartBehave::IDLE;
    game::TerroristAI::AlertBehave alert = game::TerroristAI::AlertBehave::FOLLOWER;
    // When empty, no WayPoints object is made and the behaviour's wayPoints is left as it was.
    std::vector<rf::Vec3> waypoints;  // world positions, in circuit order
    bool canAlertOther = false;
    // Called after the fixture has filled in its own values and before the terrorist is switched
    // on, so what it sets wins and is there from the first frame.
    std::function<void(game::TerroristAI&)> setUp;
};

// A test lays a floor, adds the player and the terrorists it needs, then steps time with frames()
// or seconds() and reads the result through the helpers at the end. The world owns what is built;
// the fixture hands out references into it. Most builders follow one pattern: make the object
// inactive, add and fill in its components, then switch it on, so that nothing starts with half
// its settings.
class EnemiesWorld : public ::testing::Test {
public:
    EnemiesWorld() {
        // Set before floor() can build a navigation mesh, replacing a value already in the
        // environment; the destructor removes it.
        setenv("RIDGEFIRE_NO_NAV_CACHE", "1", 1);
        resetShared();
    }
    ~EnemiesWorld() override {
        // Members are destroyed after this body, so the world still exists while the shared values
        // are cleared.
        resetShared();
        unsetenv("RIDGEFIRE_NO_NAV_CACHE");
    }

    static void resetShared() { game_test::resetSharedState(); }

    // A walkable floor from (x0, z0) to (x1, z1) at height 0, baked into a navigation mesh.
    void floor(float x0, float z0, float x1, float z1) {
        // Ground and mesh enter the scene in one commit, so the mesh does not arrive without the
        // floor it is baked from.
        std::vector<rf::ObjectId> staged;
        rf::Object& ground = world().createStaged("Ground", nullptr);
        // The box is 1 m thick and centred half a metre down, which puts its top at height 0.
        // floor(-10, -5, 10, 15) gives a centre of (0, -0.5, 5) and a size of 20 by 1 by 20; the
        // first corner must be the smaller one on both axes.
        ground.setPosition({(x0 + x1) / 2, -0.5f, (z0 + z1) / 2});
        rf::BoxCollider& box = world().addComponent<rf::BoxCollider>(ground);
        box.size = {x1 - x0, 1.0f, z1 - z0};
        box.walkable = true;
        staged.push_back(ground.id());
        rf::Object& nav = world().createStaged("Navigation", nullptr);
        world().addComponent<rf::NavMesh>(nav);
        staged.push_back(nav.id());
        world().commitStaged(staged, world().activeSceneId());
    }

    // The player's body standing at `position`: the capsule is what the terrorists' rays meet.
    rf::PlayerBody& player(rf::Vec3 position) {
        rf::Object& o = dormant("FPS Player");
        o.setTag("Player");
        o.setLayer(rf::kPlayerLayer);
        o.setPosition(position);
        rf::CharacterController& capsule = o.add<rf::CharacterController>();
        capsule.radius = 0.4f;
        capsule.height = 1.8f;
        // Half the height, so the capsule runs from 0 to 1.8 m above `position` and the feet are
        // at that point.
        capsule.center = {0, 0.9f, 0};
        rf::PlayerBody& body = o.add<rf::PlayerBody>();
        o.setActive(true);
        playerBody = &body;
        return body;
    }

    // The object is already active when the component is added, unlike the player's, so the target
    // count is written straight afterwards. Call this before running frames.
    game::GameManager& manager(int32_t targets) {
        game::GameManager& m = world().createObject("GameManager").add<game::GameManager>();
        m.totalTarget = targets;
        return m;
    }

    rf::OffscreenIndicators& indicators() {
        rf::Object& o = dormant("Indicators");
        rf::OffscreenIndicators& display = o.add<rf::OffscreenIndicators>();
        display.styles.resize(1);
        o.setActive(true);
        return display;
    }

    // A gameplay controller with the kill-money text and popup, the rest of the level left out.
    game::GameplayController& controller() {
        rf::Object& o = dormant("Controller");
        game::GameplayController& c = o.add<game::GameplayController>();
        c.Testing = true;
        c.gamePlayReward = world().refTo(world().createObject("KillMoney").add<rf::Text>());
        // Left inactive on purpose: active(c.enimiDeadReward) then shows whether the game has
        // switched the popup on.
        c.enimiDeadReward = dormant("KillPopup").ref();
        o.setActive(true);
        return c;
    }

    // Everything hangs from one inactive root, which is switched on last, when the parts exist and
    // the behaviour's references to them are set. A part added here has to go in before that final
    // setActive.
    game::TerroristAI& terrorist(const std::string& name, const TerroristSetup& s) {
        using game::TerroristAI;
        rf::Object& root = dormant(name);
        root.setPosition(s.position);
        rf::NavMeshAgent& agent = root.add<rf::NavMeshAgent>();
        // Both speeds start at zero, so the agent goes nowhere until other code gives it some.
        agent.speed = 0.0f;
        agent.angularSpeed = 0.0f;
        agent.radius = 0.4f;
        agent.height = 1.8f;
        rf::Rigidbody& body = root.add<rf::Rigidbody>();
        // Kinematic and without gravity, the body is neither dropped nor pushed by the physics,
        // which leaves its movement to the agent and the behaviour.
        body.isKinematic = true;
        body.useGravity = false;
        TerroristAI& t = root.add<TerroristAI>();
        root.add<rf::AudioSource>().playOnAwake = false;

        rf::Object& model = child(root, "Model", {0, 0, 0});
        // The yaw turns the model and not the root. Hit zones, gun and sight are below the model
        // and turn with it: at 180 degrees the sight lies behind, toward -Z.
        model.setLocalEulerAngles({0, s.yaw, 0});
        rf::Animator& animator = model.add<rf::Animator>();
        animator.controller = "Terrorist";
        animator.rig = "terrorist_a.glb";

        rf::Object& bodyZone = child(model, "Body", {0, 0, 0});
        zone(bodyZone, "Body");
        bodyZone.add<rf::BoneAttachment>().bone = "Hips";
        rf::CapsuleCollider& capsule = bodyZone.add<rf::CapsuleCollider>();
        capsule.radius = 0.28f;
        capsule.height = 1.5f;
        // As laid out, the capsule covers heights 0.03 to 1.53 and the head's sphere 1.54 to 1.86,
        // so the two zones do not overlap and a level ray meets one or the other.
        capsule.center = {0, 0.78f, 0};
        bodyZone.add<game::Damage>();

        rf::Object& head = child(model, "Head", {0, 1.7f, 0.01f});
        zone(head, "Head");
        head.add<rf::BoneAttachment>().bone = "Head";
        head.add<rf::SphereCollider>().radius = 0.16f;
        rf::AudioSource& headShot = head.add<rf::AudioSource>();
        headShot.clip = "headshot";
        headShot.playOnAwake = false;
        // Only the head's Damage gets a sound, from a source on the head itself, so its plays can
        // be told from those of the root's source.
        head.add<game::Damage>().HeadShot = world().refTo(headShot);

        rf::Object& gun = child(model, "Gun", {0.12f, 1.42f, 0.62f});
        rf::Object& muzzle = child(gun, "Muzzle", {0, 0, 0.36f});
        // Starts switched off, so a test can see when a shot lights it.
        muzzle.setActive(false);

        rf::Object& sight = child(model, "Sight", {0, 1.5f, 8.3f});
        // A unit cube at this scale and place reaches from 0.3 to 16.3 m ahead, 3 m to each side
        // and from the ground to 3 m up. Being a trigger, it notices the player without blocking
        // him.
        sight.setLocalScale({6, 3, 16});
        sight.add<rf::BoxCollider>().isTrigger = true;
        sight.add<game::PlayerDetector>();

        t.agent = world().refTo(agent);
        t.model = model.ref();
        t.gunModel = gun.ref();
        t.muzzle = muzzle.ref();
        t.animator = world().refTo(animator);
        t._StartBehave = s.start;
        t._AlertBehave = s.alert;
        t.canAlertOther = s.canAlertOther;
        t.FireSound = "gunshot_rifle";
        // alertDialogues() counts these three names, so change both together.
        t.AlertDialogues = {"scream_1", "scream_2", "scream_3"};
        if (!s.waypoints.empty()) {
            rf::Object& points = child(root, "WayPoints", {0, 0, 0});
            for (size_t i = 0; i < s.waypoints.size(); ++i) {
                // The point is moved to its world position after being parented, so the root's own
                // place is not added: with the root at (5, 0, 0), a waypoint of (5, 0, 10) stays
                // there.
                child(points, "WP" + std::to_string(i), {0, 0, 0}).setPosition(s.waypoints[i]);
            }
            t.wayPoints = points.ref();
        }
        if (s.setUp) s.setUp(t);
        root.setActive(true);
        return t;
    }

    // A box standing on the floor at `at`.
    rf::Object& wall(rf::Vec3 at, rf::Vec3 size) {
        rf::Object& o = world().createObject("Wall");
        // The box is centred on its object, so it is raised by half its height: a 3 m wall has its
        // centre at 1.5 and its foot at `at`.
        o.setPosition(at + rf::Vec3{0, size.y / 2, 0});
        o.add<rf::BoxCollider>().size = size;
        return o;
    }

    // Switched off before a component is added. The caller must call setActive(true) once the
    // object is complete, or leave it off if that is the state wanted.
    rf::Object& dormant(const std::string& name) {
        rf::Object& o = world().createObject(name);
        o.setActive(false);
        return o;
    }
    rf::Object& child(rf::Object& parent, const std::string& name, rf::Vec3 local) {
        rf::Object& o = world().createObject(name, &parent);
        o.setLocalPosition(local);
        return o;
    }
    // Both zones share the layer; the tag is what tells a head from a body.
    static void zone(rf::Object& o, const char* tag) {
        o.setTag(tag);
        o.setLayer(rf::kCharacterLayer);
    }

    // `n` must not be negative: the unsigned cast would turn -1 into an enormous run.
    void frames(int n = 1) { engine_.runFrames(static_cast<uint64_t>(n)); }
    // Adding a half rounds to the nearest frame where the cast alone would cut off: 0.05 s is 1.5
    // frames and runs 2.
    void seconds(double s) { frames(static_cast<int>(s * kFps + 0.5)); }

    rf::World& world() { return engine_.world(); }
    rf::PrefsStore& prefs() { return engine_.prefs(); }
    size_t logLines(const std::string& text) { return engine_.log().countContaining(text); }
    // An object marked for destruction can still be found in the world, so it is counted as gone
    // here too.
    bool alive(rf::ObjectRef ref) {
        const rf::Object* o = world().get(ref);
        return o && !o->destroying();
    }
    bool active(rf::ObjectRef ref) {
        const rf::Object* o = world().get(ref);
        return o && o->activeSelf();
    }
    // Plays of `clip` so far; with `source`, only those of sources on that object.
    size_t plays(const std::string& clip, const rf::Object* source = nullptr) {
        const auto* audio = world().findService<rf::AudioSystem>();
        if (!audio) return 0;
        // The colon ends the path, so "Guard" matches neither "Guard2" nor the sources on objects
        // below it. Without a source the prefix is empty and fits every play.
        const std::string prefix = source ? source->path() + ":" : "";
        size_t n = 0;
        for (const rf::SoundPlay& p : audio->recentPlays()) {
            n += p.clip == clip && p.source.starts_with(prefix) ? 1 : 0;
        }
        return n;
    }
    size_t alertDialogues(const rf::Object& terrorist) {
        return plays("scream_1", &terrorist) + plays("scream_2", &terrorist) +
               plays("scream_3", &terrorist);
    }
    // `name` must be a direct child of Model, such as "Body" or "Head"; the result is dereferenced
    // unchecked.
    static rf::Object& zoneOf(game::TerroristAI& t, const char* name) {
        return *t.object().find(std::string("Model/") + name);
    }
    // Usable only while the terrorist's parts exist; ask alive() first in a test that destroys
    // them.
    rf::Object& muzzleOf(game::TerroristAI& t) { return *world().get(t.muzzle); }
    rf::NavMeshAgent& agentOf(game::TerroristAI& t) { return *world().get(t.agent); }
    float playerHealth() const { return playerBody->hitPoints; }

    // Built before the constructor's body runs, with the platform's and the game's types
    // registered, so a derived fixture can load scene files in SetUp.
    rf::Engine engine_{quietEngineConfig({}, kFps), registerAll};
    // Null until player() is called or a derived fixture sets it, and playerHealth() reads through
    // it. A second player() replaces it.
    rf::PlayerBody* playerBody = nullptr;
};

}  // namespace enemies_test
