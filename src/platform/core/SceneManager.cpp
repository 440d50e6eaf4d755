/*
 * Turns a scene name or build index into a job whose objects are built ahead of time, then swaps
 * finished jobs into the world at the end of a frame. Both ways of loading pass through startJob,
 * which resolves the name and parses the file; load then builds everything on the spot, while
 * loadAsync leaves the building to endOfFrame. Jobs wait in jobs_, and round_ tells which of them
 * were asked for in the same frame, so that coalesce can merge them. A job that fails never
 * reaches finishJob, and its reason goes to lastError_ and the log.
 */
#include "platform/core/SceneManager.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "platform/core/JsonReader.h"
#include "platform/core/SceneBuilder.h"
#include "platform/core/World.h"

#ifndef RIDGEFIRE_ASSETS_DIR
#define RIDGEFIRE_ASSETS_DIR "assets"
#endif

namespace rf {

// One requested load. An asynchronous job has a `state` from the start; a synchronous one has it
// only when coalesce passed on the state of an earlier request, so code that serves both kinds
// must check it for null.
struct SceneManager::Job {
    std::string name;
    int buildIndex = -1;
    bool additive = false;
    bool async = false;
    uint64_t round = 0;  // the end of frame it was asked for before
    std::unique_ptr<SceneBuilder> builder;
    std::shared_ptr<AsyncState> state;
};

SceneManager::SceneManager(World& world) : world_(world) {
    const char* env = std::getenv("RIDGEFIRE_ASSETS");
    // A variable that is set but empty counts as unset.
    assetsDir_ = env && *env ? env : RIDGEFIRE_ASSETS_DIR;
}

// Defined here because destroying jobs_ needs the complete Job, which the header only declares.
SceneManager::~SceneManager() = default;

void SceneManager::setAssetsDir(std::string dir) {
    assetsDir_ = std::move(dir);
    // The list belongs to the old directory. Left empty, it is read again by the next startJob.
    buildList_.clear();
}

bool SceneManager::loadBuildList(std::string* error) {
    std::string path = assetsDir_ + "/scenes/build.json";
    Json doc;
    std::string err;
    if (JsonReadResult read = readJsonFile(path, &doc); !read.ok()) {
        err = read.message;
        world_.log().error(err);
        if (error) *error = err;
        return false;
    }
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        err = path + ": expected {\"scenes\": [names...]}";
        world_.log().error(err);
        if (error) *error = err;
        return false;
    }
    // Names gather in a local list, so a bad entry leaves buildList_ as it was. Each earlier entry
    // was pushed, which makes list.size() the index of the bad one.
    std::vector<std::string> list;
    for (const Json& n : doc["scenes"]) {
        if (!n.is_string() || !SceneBuilder::safeName(n.get_ref<const std::string&>())) {
            err = path + ": scene " + std::to_string(list.size()) + " is not a valid scene name";
            world_.log().error(err);
            if (error) *error = err;
            return false;
        }
        list.push_back(n.get<std::string>());
    }
    buildList_ = std::move(list);
    return true;
}

// If a name is listed twice, the lower index is returned.
int SceneManager::buildIndexOf(std::string_view name) const {
    for (size_t i = 0; i < buildList_.size(); ++i) {
        if (buildList_[i] == name) return static_cast<int>(i);
    }
    return -1;
}

std::string SceneManager::sceneNameAt(int buildIndex) const {
    if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= buildList_.size()) return {};
    return buildList_[static_cast<size_t>(buildIndex)];
}

// Text that is a number from end to end is an index, anything else a name: "3" is index 3, "3b" is
// a name. "-1" also parses as a number and ends in the build index error. A number too large for
// int fails to parse and is tried as a name.
bool SceneManager::resolve(std::string_view scene, std::string* name, int* index,
                           std::string* error) const {
    int asIndex = -1;
    auto [end, ec] = std::from_chars(scene.data(), scene.data() + scene.size(), asIndex);
    if (ec == std::errc() && end == scene.data() + scene.size()) {
        *name = sceneNameAt(asIndex);
        if (name->empty()) {
            *error = "no scene with build index " + std::string(scene) + " (the build list has " +
                     std::to_string(buildList_.size()) + ")";
            return false;
        }
        *index = asIndex;
        return true;
    }
    if (!SceneBuilder::safeName(scene)) {
        *error = "bad scene name \"" + std::string(scene) + "\"";
        return false;
    }
    *name = std::string(scene);
    *index = buildIndexOf(scene);
    return true;
}

std::unique_ptr<SceneManager::Job> SceneManager::startJob(std::string_view scene, bool additive,
                                                          std::string* error) {
    // The result is ignored on purpose of the flow below: without a list, a scene can still be
    // loaded by name and simply gets build index -1.
    if (buildList_.empty()) loadBuildList();
    auto job = std::make_unique<Job>();
    job->additive = additive;
    if (!resolve(scene, &job->name, &job->buildIndex, error)) return nullptr;
    job->builder = std::make_unique<SceneBuilder>(world_, assetsDir_,
                                                  assetsDir_ + "/scenes/" + job->name + ".json");
    // Parsing happens here for asynchronous loads too, so a file that fails to parse is reported
    // by the call itself and no job is queued.
    if (!job->builder->parse()) {
        *error = job->builder->error();
        return nullptr;
    }
    return job;
}

bool SceneManager::load(std::string_view scene, bool additive, std::string* error) {
    std::string err;
    std::unique_ptr<Job> job = startJob(scene, additive, &err);
    if (job) {
        // An unlimited budget builds the whole scene in this call, so the caller learns of a
        // failure before anything is queued.
        job->builder->step(SIZE_MAX);
        if (job->builder->failed()) {
            err = job->builder->error();
            job.reset();
        }
    }
    if (!job) {
        lastError_ = "cannot load scene \"" + std::string(scene) + "\": " + err;
        world_.log().error(lastError_);
        if (error) *error = lastError_;
        return false;
    }
    lastError_.clear();
    // A synchronous load asked for in an earlier frame waits for nothing: replaced as well.
    std::erase_if(jobs_, [](const std::unique_ptr<Job>& j) { return !j->async && !j->additive; });
    // Must come before the push: coalesce stamps the job with the current round, and a job already
    // in jobs_ could then be found as its own predecessor and erased.
    coalesce(*job);
    jobs_.push_back(std::move(job));
    return true;
}

// Additive loads add to what is there instead of replacing it, so they never match. Since coalesce
// runs before each new job is queued, at most one switch per round is in jobs_ and the first hit
// is enough.
SceneManager::Job* SceneManager::sameFrameLoad(bool additive) const {
    if (additive) return nullptr;
    for (const auto& j : jobs_) {
        if (!j->additive && j->round == round_) return j.get();
    }
    return nullptr;
}

// Two scene switches asked for in one frame are one: the later request is the load, and an
// operation handed out for the earlier one follows it, so its holder still sees it finish.
void SceneManager::coalesce(Job& fresh) {
    fresh.round = round_;
    Job* earlier = sameFrameLoad(fresh.additive);
    if (!earlier) return;
    if (earlier->state) {
        // The earlier operation was built from this state object, so the object is kept and given
        // the new load's values; the new job then reports through it.
        if (fresh.state) *earlier->state = *fresh.state;
        fresh.state = earlier->state;
    }
    // Comes last because it frees `earlier`.
    std::erase_if(jobs_, [earlier](const std::unique_ptr<Job>& j) { return j.get() == earlier; });
}

// Goes through the text form, so a negative or too large index gets the same error message as one
// given as text.
bool SceneManager::load(int buildIndex, bool additive, std::string* error) {
    return load(std::to_string(buildIndex), additive, error);
}

AsyncOperation SceneManager::loadAsync(std::string_view scene, bool additive) {
    auto state = std::make_shared<AsyncState>();
    std::string err;
    std::unique_ptr<Job> job = startJob(scene, additive, &err);
    if (!job) {
        lastError_ = "cannot load scene \"" + std::string(scene) + "\": " + err;
        world_.log().error(lastError_);
        state->done = true;
        state->failed = true;
        state->progress = 1.0f;
        return AsyncOperation(state);
    }
    job->async = true;
    job->state = state;
    // Nothing is built yet: a bar that follows the load starts from its own beginning, and the
    // parse shows in the first frame's figure.
    state->progress = 0.0f;
    // Asked for again in the same frame: the load already under way is the one.
    if (Job* earlier = sameFrameLoad(additive);
        earlier && earlier->async && earlier->name == job->name)
        return AsyncOperation(earlier->state);
    coalesce(*job);
    // Made from job->state and not from the local `state`: coalesce may have put an earlier
    // request's state in its place, and the local one would then never be updated.
    AsyncOperation op(job->state);
    jobs_.push_back(std::move(job));
    return op;
}

// A synchronous job was fully built before it was queued, so it always counts. An asynchronous one
// counts once a step with no budget reports the build complete, the same result endOfFrame reads
// as `built`.
bool SceneManager::switchPending() const {
    for (const auto& j : jobs_) {
        if (!j->async || j->builder->step(0)) return true;
    }
    return false;
}

std::string SceneManager::activeName() const {
    const SceneRecord* s = world_.scene(world_.activeSceneId());
    return s ? s->name : std::string();
}

int SceneManager::activeIndex() const {
    const SceneRecord* s = world_.scene(world_.activeSceneId());
    return s ? s->buildIndex : -1;
}

void SceneManager::fail(Job& job, const std::string& error) {
    lastError_ = "cannot load scene \"" + job.name + "\": " + error;
    world_.log().error(lastError_);
    if (job.state) {
        // `done` is set along with `failed`, so code waiting only for `done` still stops waiting.
        job.state->failed = true;
        job.state->done = true;
        job.state->progress = 1.0f;
    }
}

void SceneManager::finishJob(Job& job) {
    std::vector<ObjectId> roots = job.builder->takeRoots();
    if (!job.additive) {
        world_.unloadScenesExceptKept();
        // Whoever paused or slowed the old scene is gone now; the new one starts at full speed
        // before its objects wake up, so they may ask for a scale of their own.
        world_.time().startScene();
    }
    // The scene is registered and made active before its objects are committed, so code that runs
    // as they wake up already gets the new scene from activeName(). An additive scene becomes
    // active only when the kept scene is the active one.
    uint32_t id = world_.addScene(job.name, job.buildIndex);
    if (!job.additive || world_.activeSceneId() == World::kKeptScene) world_.setActiveScene(id);
    world_.commitStaged(roots, id);
    world_.log().info("scene \"" + job.name + "\" loaded");
    // Reported only after the commit: whoever sees `done` finds the objects in place.
    if (job.state) {
        job.state->progress = 1.0f;
        job.state->done = true;
    }
    world_.runServices(FramePhase::SceneChange);
}

void SceneManager::endOfFrame() {
    // Counted before any job runs, so a load requested by a callback during a switch belongs to
    // the coming frame and is merged with that frame's requests.
    ++round_;
    if (jobs_.empty()) return;
    // Jobs queued by callbacks during a switch wait for the next frame.
    std::vector<std::unique_ptr<Job>> jobs;
    // The swap also keeps the loop below valid, since callbacks run by finishJob may call load(),
    // which adds to and erases from jobs_.
    jobs.swap(jobs_);
    for (auto& job : jobs) {
        if (!job) continue;
        if (job->async) {
            bool built = job->builder->step(kAsyncBudgetPerFrame);
            if (job->builder->failed()) {
                fail(*job, job->builder->error());
                continue;
            }
            // The estimate can drop when a step finds more children or fields than it knew
            // of; a loading bar must not run backwards.
            job->state->progress =
                std::max(job->state->progress, 0.05f + 0.85f * job->builder->progress());
            // Building fills the range from 0.05 to 0.9: a builder at 0.5 shows 0.05 + 0.425 =
            // 0.475, and the last tenth is left for the switch. An unfinished or held job goes
            // back in the queue with its old round, so later requests do not merge with it.
            if (!built || !job->state->allowActivation) {
                if (built) job->state->progress = 0.9f;
                jobs_.push_back(std::move(job));
                continue;
            }
        }
        finishJob(*job);
    }
}

// Runs the same parse and build as a load, but takes `file` as a full path, queues no job and
// never takes the roots, so no scene is added to the world.
bool SceneManager::validateFile(const std::string& file, std::string* error) {
    SceneBuilder builder(world_, assetsDir_, file);
    if (!builder.parse() || !builder.step(SIZE_MAX) || builder.failed()) {
        if (error) *error = builder.error();
        return false;
    }
    return true;
}

}  // namespace rf
