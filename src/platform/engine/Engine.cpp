#include "platform/engine/Engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/core/SceneManager.h"
#include "platform/engine/Presentation.h"
#include "platform/sdk/SdkHost.h"

namespace rf {

namespace {
double monotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Engine::Engine(const EngineConfig& config, const Registration& registerTypes) : config_(config) {
    log_.setEcho(config.echoLog);
    log_.setEchoLevel(config.echoLevel);
    if (!config.logFile.empty()) log_.openFile(config.logFile);
    if (registerTypes) registerTypes(registry_);

    if (config.prefsPath == ":memory:") {
        prefs_ = PrefsStore::openInMemory(log_);
    } else {
        prefs_ = PrefsStore::openFile(
            config.prefsPath.empty() ? PrefsStore::defaultPath() : config.prefsPath, log_);
    }
    world_ = std::make_unique<World>(registry_, log_, config.seed);
    world_->setPrefs(prefs_.get());
    if (!config.assetsDir.empty()) world_->scenes().setAssetsDir(config.assetsDir);
    world_->scenes().loadBuildList();

    // Whatever changed in a frame is on disk when the next one starts. A store whose file
    // could not be opened tries again at each scene change (and every few seconds of its own
    // clock, never the game's).
    PrefsStore* prefs = prefs_.get();
    world_->addService(FramePhase::EndOfFrame, [prefs] { prefs->commitIfDirty(); });
    world_->addService(FramePhase::SceneChange,
                       [prefs] { prefs->commitIfDirty(CommitPoint::SceneChange); });
    addUiPresentation(*world_);
    attachSdks(*world_);
}

Engine::~Engine() {
    shutdown();
    detachSdks(*world_);
    world_.reset();  // components may still write preferences while they are destroyed
    if (prefs_) prefs_->commitIfDirty();
}

double Engine::nextFrameSeconds() {
    if (virtualClock()) return 1.0 / config_.fps;
    double now = monotonicSeconds();
    // No earlier reading exists on the first measured frame (lastRealTime_ is -1), so it counts as
    // 1/60 s.
    double dt = lastRealTime_ < 0 ? 1.0 / 60.0 : now - lastRealTime_;
    lastRealTime_ = now;
    // A 3 s stall advances the game by only 0.25 s.
    return std::clamp(dt, 0.0, 0.25);
}

void Engine::frame() {
    step(nextFrameSeconds());
}

void Engine::step(double seconds) {
    if (runSdkFrame(*world_, seconds)) return;
    world_->runFrame(seconds);
}

void Engine::runFrames(uint64_t count) {
    for (uint64_t i = 0; i < count && !world_->quitRequested(); ++i) frame();
}

void Engine::runSeconds(double seconds) {
    double elapsed = 0.0;
    do {
        double dt = nextFrameSeconds();
        step(dt);
        elapsed += dt;
    } while (elapsed + 1e-9 < seconds && !world_->quitRequested());
}

void Engine::shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    // Clearing runs destruction callbacks that may still write preferences, so the commit follows
    // it. World::clear() must not run inside a frame, so neither may this.
    world_->clear();
    prefs_->commitIfDirty();
}

}  // namespace rf
