#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"

namespace rf {

struct EngineConfig {
    // Frames per second of the virtual clock; 0 runs on the real clock.
    int fps = 60;
    uint64_t seed = 0;
    // Where the preferences live: empty for the user's data directory, ":memory:" for a store
    // that never touches the disk.
    std::string prefsPath;
    std::string logFile;
    std::string assetsDir;  // empty for the built-in assets folder
    // No window, no audio device: null backends that record what would have been shown or
    // played. Tests and servers run this way.
    bool headless = true;
    bool echoLog = true;
    LogLevel echoLevel = LogLevel::Info;
};

// Owns everything one running game needs: log, types, preferences, world and the main loop's
// clock; before each frame is drawn it has the UI fill the renderer's overlay (Presentation.h).
// The caller decides how many frames run.
class Engine {
public:
    using Registration = std::function<void(TypeRegistry&)>;

    Engine(const EngineConfig& config, const Registration& registerTypes);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Log& log() { return log_; }
    TypeRegistry& registry() { return registry_; }
    PrefsStore& prefs() { return *prefs_; }
    World& world() { return *world_; }
    const EngineConfig& config() const { return config_; }

    bool virtualClock() const { return config_.fps > 0; }
    // The length of the next frame: 1/fps under the virtual clock, measured otherwise.
    double nextFrameSeconds();
    void frame();
    void runFrames(uint64_t count);
    // Frames until `seconds` of unscaled time have passed (whole frames, at least one).
    void runSeconds(double seconds);
    // Commits preferences; the destructor calls it too.
    void shutdown();

private:
    // One turn of the main loop: the SDKs first, then the world's frame unless an
    // interstitial holds the screen (SdkHost.h).
    void step(double seconds);

    EngineConfig config_;
    Log log_;
    TypeRegistry registry_;
    std::unique_ptr<PrefsStore> prefs_;
    std::unique_ptr<World> world_;
    double lastRealTime_ = -1.0;
    bool shutDown_ = false;
};

}  // namespace rf
