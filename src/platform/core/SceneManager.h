#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Routine.h"

namespace rf {

class World;
class SceneBuilder;

// Loads scenes from JSON files under <assets>/scenes. A load builds the new scene's objects
// at once (or across frames for an asynchronous load) out of sight, and switches to it at the
// end of the frame: the old scene's objects, except those kept across loads, are destroyed
// first, the clock goes back to scale 1 and its default fixed step, then the new ones get
// their creation callbacks. A scene that fails to build is reported and discarded; the
// current scene keeps running.
class SceneManager {
public:
    // Limits on what a scene may hold, beyond those of every JSON file (JsonLimits).
    static constexpr int kMaxTemplateNesting = 16;
    static constexpr size_t kMaxObjects = 500'000;
    // Work an asynchronous load does per frame, in objects built or components bound.
    static constexpr size_t kAsyncBudgetPerFrame = 1500;

    explicit SceneManager(World& world);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    void setAssetsDir(std::string dir);
    const std::string& assetsDir() const { return assetsDir_; }
    // Reads <assets>/scenes/build.json: {"scenes": ["name for index 0", ...]}.
    bool loadBuildList(std::string* error = nullptr);
    int buildIndexOf(std::string_view name) const;  // -1 when not in the build list
    std::string sceneNameAt(int buildIndex) const;  // empty when out of range
    size_t buildCount() const { return buildList_.size(); }

    // `scene` is a build index ("3") or a scene name. Builds now; switches at the end of the
    // frame. False (error logged and returned) when the scene cannot be built.
    //
    // Scene switches asked for in one frame (loads that are not additive, from one end of frame
    // to the next) coalesce into one: the latest request is the one made, and an operation
    // handed out for an earlier one reports that load. An asynchronous request for the scene an
    // asynchronous load of the same frame is already building gets that load's operation.
    bool load(std::string_view scene, bool additive = false, std::string* error = nullptr);
    bool load(int buildIndex, bool additive = false, std::string* error = nullptr);
    // Builds in steps across frames; progress is 0 when it is asked for, runs to 0.9 while
    // building, holds at 0.9 while activation is not allowed, and reaches 1 with `done` once the
    // switch has happened. A scene that cannot be built ends the operation `done` and `failed` (at
    // once, or in the frame the fault is found), with the reason in the log and lastError().
    AsyncOperation loadAsync(std::string_view scene, bool additive = false);
    bool switchPending() const;
    bool loading() const { return !jobs_.empty(); }
    // The last load's failure, for tools (empty when it worked).
    const std::string& lastError() const { return lastError_; }

    std::string activeName() const;
    int activeIndex() const;

    void endOfFrame();  // called by the world

    // Builds `file` (a scene JSON path) into staged objects without switching; for tests
    // and tools that check scene data.
    bool validateFile(const std::string& file, std::string* error);

private:
    struct Job;
    bool resolve(std::string_view scene, std::string* name, int* index, std::string* error) const;
    std::unique_ptr<Job> startJob(std::string_view scene, bool additive, std::string* error);
    void finishJob(Job& job);
    void fail(Job& job, const std::string& error);
    Job* sameFrameLoad(bool additive) const;
    void coalesce(Job& fresh);

    World& world_;
    std::string assetsDir_;
    std::vector<std::string> buildList_;
    std::vector<std::unique_ptr<Job>> jobs_;
    std::string lastError_;
    uint64_t round_ = 0;  // ends of frame so far: requests of one round share a frame
};

}  // namespace rf
