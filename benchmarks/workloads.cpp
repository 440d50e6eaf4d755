// The engine layer's hot paths next to the plain code they stand in for, and the workloads
// other engines are measured on. Every case times its iterations one by one, keeps set-up and
// tear-down out of the figure, and publishes the median as the "median_ms" counter (and, for a
// comparison, the baseline's as "baseline_median_ms") that bench_main.cpp turns into the
// summary lines.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/SceneBuilder.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/PrefsStore.h"

#include "bench_support.h"

// The plain-C++ side of the dispatch comparison has external linkage on purpose: inside an
// anonymous namespace the compiler sees the whole hierarchy and turns the virtual call into a
// direct, inlined one (see CMakeLists.txt for the speculative form of the same thing), which is
// not what a loop of virtual calls costs in a game with many component types.
namespace ridgefire_bench {

struct Updatable {
    virtual ~Updatable() = default;
    virtual void update(float dt) = 0;
};

struct PlainSpinner : Updatable {
    float acc = 0.0f;
    void update(float dt) override { acc += dt; }
};

}  // namespace ridgefire_bench

namespace {

namespace fs = std::filesystem;
using ridgefire_bench::add;
using ridgefire_bench::kFrameSeconds;
using ridgefire_bench::kSeed;
using ridgefire_bench::Problem;
using ridgefire_bench::quietLog;
using ridgefire_bench::runPaired;
using ridgefire_bench::runSamples;
using ridgefire_bench::secondsOf;

constexpr int kFrameWarmup = 10;
constexpr int kFrameSamples = 200;
constexpr int kPrefsSamples = 500;  // cheap, and the disk makes these the noisiest
constexpr int kSceneWarmup = 2;
constexpr int kSceneSamples = 20;
constexpr int kLimitWarmup = 1;
constexpr int kLimitSamples = 5;  // each reads and parses 32 MiB

// A private folder under the system's temporary directory, removed with all it holds.
class TempFolder {
public:
    TempFolder() {
        std::error_code ec;
        fs::path base = fs::temp_directory_path(ec);
        if (ec) base = "/tmp";
        std::string pattern = (base / "ridgefire-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool ok() const { return !path_.empty(); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

const TempFolder& benchFolder() {
    static const TempFolder folder;
    return folder;
}

// --- component types -------------------------------------------------------------------------

struct Spinner : rf::Component {
    float acc = 0.0f;
    void onFrame() { acc += time().deltaTime(); }
};

struct Waiter : rf::Component {};

rf::Routine waitForAges() {
    co_await rf::seconds(1e9);
}

// Three small scene types with a few fields each, as a level's props would have.
struct BenchMover : rf::Component {
    float speed = 0.0f;
    rf::Vec3 direction;
    bool looping = false;
    static void describe(rf::TypeBuilder<BenchMover>& b) {
        b.field("speed", &BenchMover::speed)
            .field("direction", &BenchMover::direction)
            .field("looping", &BenchMover::looping);
    }
};

struct BenchHealth : rf::Component {
    int32_t maxHealth = 100;
    float regen = 0.0f;
    std::string faction;
    static void describe(rf::TypeBuilder<BenchHealth>& b) {
        b.field("maxHealth", &BenchHealth::maxHealth)
            .field("regen", &BenchHealth::regen)
            .field("faction", &BenchHealth::faction);
    }
};

struct BenchLabel : rf::Component {
    std::string text;
    rf::Color tint;
    int32_t priority = 0;
    static void describe(rf::TypeBuilder<BenchLabel>& b) {
        b.field("text", &BenchLabel::text)
            .field("tint", &BenchLabel::tint)
            .field("priority", &BenchLabel::priority);
    }
};

const rf::TypeRegistry& benchTypes() {
    static const std::unique_ptr<rf::TypeRegistry> types = [] {
        auto r = std::make_unique<rf::TypeRegistry>();
        r->addComponent<Spinner>("BenchSpinner");
        r->addComponent<Waiter>("BenchWaiter");
        r->addComponent<BenchMover>("BenchMover");
        r->addComponent<BenchHealth>("BenchHealth");
        r->addComponent<BenchLabel>("BenchLabel");
        return r;
    }();
    return *types;
}

// --- update dispatch: 10,000 onFrame calls against 10,000 virtual calls -----------------------

constexpr int kDispatchCount = 10'000;

// The other phases of the engine's frames have nothing to do, so the frame is the dispatch.
void updateDispatch(benchmark::State& state) {
    rf::Log log;
    rf::World world(benchTypes(), quietLog(log), kSeed);
    std::vector<Spinner*> spinners;
    spinners.reserve(kDispatchCount);
    for (int i = 0; i < kDispatchCount; ++i) {
        spinners.push_back(&world.createObject("Spinner").add<Spinner>());
    }
    std::vector<std::unique_ptr<ridgefire_bench::Updatable>> objects;
    objects.reserve(kDispatchCount);
    for (int i = 0; i < kDispatchCount; ++i) {
        objects.push_back(std::make_unique<ridgefire_bench::PlainSpinner>());
    }
    const float dt = static_cast<float>(kFrameSeconds);
    runPaired(
        state, kFrameWarmup, [&] { return secondsOf([&] { world.runFrame(kFrameSeconds); }); },
        [&] {
            return secondsOf([&] {
                for (const auto& o : objects) o->update(dt);
                benchmark::ClobberMemory();
            });
        });
    float total = 0.0f;
    for (const Spinner* s : spinners) total += s->acc;
    benchmark::DoNotOptimize(total);
}

// --- idle routines: 10,000 timed waits against 10,000 std::function polls ---------------------

constexpr int kRoutineCount = 10'000;

// The hand-written equivalent of a timed wait: a callback that checks its deadline each frame.
struct PolledWait {
    double deadline = 1e9;
    int64_t fired = 0;
};

void routinesIdle(benchmark::State& state) {
    rf::Log log;
    rf::World world(benchTypes(), quietLog(log), kSeed);
    for (int i = 0; i < kRoutineCount; ++i) {
        world.createObject("Waiter").add<Waiter>().startRoutine(waitForAges());
    }
    double now = 0.0;
    std::vector<PolledWait> waits(kRoutineCount);
    std::vector<std::function<void()>> polls;
    polls.reserve(kRoutineCount);
    for (PolledWait& w : waits) {
        polls.emplace_back([&now, wait = &w] {
            if (now >= wait->deadline) ++wait->fired;
        });
    }
    runPaired(
        state, kFrameWarmup, [&] { return secondsOf([&] { world.runFrame(kFrameSeconds); }); },
        [&] {
            return secondsOf([&] {
                now += kFrameSeconds;
                for (const auto& poll : polls) poll();
                benchmark::ClobberMemory();
            });
        });
    if (world.routines().count() != static_cast<size_t>(kRoutineCount)) {
        state.SkipWithError("a routine stopped waiting");
    }
}

// --- preferences: 100 writes and a commit per frame, against 100 raw upserts ------------------

constexpr int kPrefKeys = 100;

struct PrefKey {
    std::string name;
    bool isInt;
};

const std::vector<PrefKey>& prefKeys() {
    static const std::vector<PrefKey> keys = [] {
        std::mt19937 rng(kSeed);
        std::bernoulli_distribution asInt(0.5);
        std::vector<PrefKey> out;
        for (int i = 0; i < kPrefKeys; ++i) {
            out.push_back({"settings.bench." + std::to_string(i), asInt(rng)});
        }
        return out;
    }();
    return keys;
}

// Every key changes every frame, so every frame has 100 rows to write.
int32_t intFor(size_t key, int64_t frame) {
    return static_cast<int32_t>(frame * 131) + static_cast<int32_t>(key);
}
float floatFor(size_t key, int64_t frame) {
    return static_cast<float>(frame) * 0.25f + static_cast<float>(key);
}

struct PrefsWriter : rf::Component {
    int64_t frame = 0;
    void onFrame() {
        ++frame;
        rf::PrefsStore& store = prefs();
        const std::vector<PrefKey>& keys = prefKeys();
        for (size_t i = 0; i < keys.size(); ++i) {
            if (keys[i].isInt) {
                store.setInt(keys[i].name, intFor(i, frame));
            } else {
                store.setFloat(keys[i].name, floatFor(i, frame));
            }
        }
    }
};

// The engine reads its build list at start-up; it gets the benchmark's (defined below).
std::string sceneAssetsDir();

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// The store's table written the shortest way SQLite allows: every statement prepared once,
// one transaction per frame, in the same journal and sync modes, each row with its checksum.
class RawPrefsTable {
public:
    bool open(const std::string& path) {
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr);
        db_.reset(raw);
        if (rc != SQLITE_OK) return false;
        const char* setup =
            "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
            "CREATE TABLE IF NOT EXISTS prefs(key BLOB PRIMARY KEY NOT NULL,"
            " kind INTEGER NOT NULL CHECK(kind IN (0, 1, 2)), value, crc INTEGER) WITHOUT ROWID";
        return sqlite3_exec(db_.get(), setup, nullptr, nullptr, nullptr) == SQLITE_OK &&
               prepare("BEGIN IMMEDIATE", begin_) && prepare("COMMIT", commit_) &&
               prepare(
                   "INSERT OR REPLACE INTO prefs(key, kind, value, crc)"
                   " VALUES(?1, ?2, ?3, ?4)",
                   upsert_);
    }

    bool writeFrame(int64_t frame) {
        if (!stepOnce(begin_.get())) return false;
        const std::vector<PrefKey>& keys = prefKeys();
        sqlite3_stmt* up = upsert_.get();
        for (size_t i = 0; i < keys.size(); ++i) {
            const std::string& key = keys[i].name;
            sqlite3_bind_blob(up, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_int(up, 2, keys[i].isInt ? 0 : 1);
            rf::PrefValue value;
            if (keys[i].isInt) {
                value.i = intFor(i, frame);
                sqlite3_bind_int(up, 3, value.i);
            } else {
                value.kind = rf::PrefKind::Float;
                value.f = floatFor(i, frame);
                sqlite3_bind_double(up, 3, static_cast<double>(value.f));
            }
            sqlite3_bind_int64(up, 4, static_cast<int64_t>(rf::prefsRowChecksum(key, value)));
            if (!stepOnce(up)) {
                sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
                return false;
            }
        }
        return stepOnce(commit_.get());
    }

    std::string error() const { return db_ ? sqlite3_errmsg(db_.get()) : "out of memory"; }

private:
    bool prepare(const char* sql, Statement& out) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db_.get(), sql, -1, &stmt, nullptr);
        out.reset(stmt);
        return rc == SQLITE_OK;
    }
    static bool stepOnce(sqlite3_stmt* stmt) {
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        return rc == SQLITE_DONE;
    }

    // Declared after the connection, so they are finalized before it closes.
    Db db_;
    Statement begin_, commit_, upsert_;
};

// Ours is the whole frame through the engine: the writes happen in onFrame, the commit in the
// end-of-frame service the engine installs.
void prefsFlush(benchmark::State& state) {
    if (!benchFolder().ok()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    rf::EngineConfig config;
    config.fps = 60;
    config.seed = kSeed;
    config.prefsPath = benchFolder().path() + "/engine-prefs.db";
    config.assetsDir = sceneAssetsDir();
    config.echoLog = false;
    rf::Engine engine(config, [](rf::TypeRegistry& types) {
        types.addComponent<PrefsWriter>("BenchPrefsWriter");
    });
    engine.world().createObject("Settings").add<PrefsWriter>();

    RawPrefsTable table;
    if (!table.open(benchFolder().path() + "/raw-prefs.db")) {
        state.SkipWithError(("cannot open the raw table: " + table.error()).c_str());
        return;
    }
    int64_t rawFrame = 0;
    bool rawOk = true;
    runPaired(
        state, kFrameWarmup, [&] { return secondsOf([&] { engine.frame(); }); },
        [&] {
            ++rawFrame;
            return secondsOf([&] { rawOk = table.writeFrame(rawFrame) && rawOk; });
        });
    if (engine.prefs().dirty() || engine.log().countContaining("prefs:") > 0) {
        state.SkipWithError("the preferences store did not commit");
    } else if (!rawOk) {
        state.SkipWithError(("raw upsert failed: " + table.error()).c_str());
    }
}

// --- scene load: 5,000 objects with 3 components each -----------------------------------------

constexpr int kSceneObjects = 5'000;
constexpr const char* kSceneName = "Bench5k";

// Dividing by a power of ten (rather than multiplying by its inverse) gives the double nearest
// the decimal, so the file reads "12.34" and not "12.340000000000002".
double rounded(double value, double perUnit) {
    return std::round(value * perUnit) / perUnit;
}

rf::Json makeSceneObject(int index, std::mt19937& rng) {
    static const char* const kFactions[] = {"raiders", "wardens", "settlers", "drifters"};
    std::uniform_real_distribution<double> coord(-100.0, 100.0);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_real_distribution<double> rate(0.0, 5.0);
    std::uniform_int_distribution<int> hitPoints(50, 500);
    std::uniform_int_distribution<int> small(0, 9);
    std::uniform_int_distribution<int> faction(0, 3);
    std::uniform_int_distribution<int> channel(0, 255);

    char tint[8];
    std::snprintf(tint, sizeof tint, "#%02x%02x%02x", channel(rng), channel(rng), channel(rng));
    char name[32];
    std::snprintf(name, sizeof name, "Crate_%05d", index);

    rf::Json mover = {
        {"type", "BenchMover"},
        {"fields",
         {{"speed", rounded(rate(rng), 100)},
          {"direction",
           {rounded(unit(rng), 1000), rounded(unit(rng), 1000), rounded(unit(rng), 1000)}},
          {"looping", small(rng) < 5}}}};
    rf::Json health = {{"type", "BenchHealth"},
                       {"fields",
                        {{"maxHealth", hitPoints(rng)},
                         {"regen", rounded(rate(rng), 100)},
                         {"faction", kFactions[faction(rng)]}}}};
    rf::Json label = {
        {"type", "BenchLabel"},
        {"fields",
         {{"text", "Crate " + std::to_string(index)}, {"tint", tint}, {"priority", small(rng)}}}};
    return {{"name", name},
            {"position",
             {rounded(coord(rng), 100), rounded(coord(rng) * 0.05 + 5.0, 100),
              rounded(coord(rng), 100)}},
            {"components", rf::Json::array({mover, health, label})}};
}

bool writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

bool readText(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0) return false;
    in.seekg(0);
    text.assign(static_cast<size_t>(size), '\0');
    in.read(text.data(), size);
    return static_cast<bool>(in);
}

// <temp>/assets/scenes/{build.json, Bench5k.json}, written once. The scene is written compact:
// about 1.6 MB, the size the peer workload names.
struct SceneAssets {
    std::string dir;
    std::string file;
    std::string text;
    bool ok = false;
};

const SceneAssets& sceneAssets() {
    static const SceneAssets assets = [] {
        SceneAssets a;
        if (!benchFolder().ok()) return a;
        a.dir = benchFolder().path() + "/assets";
        std::error_code ec;
        fs::create_directories(a.dir + "/scenes", ec);
        if (ec) return a;
        std::mt19937 rng(kSeed);
        rf::Json objects = rf::Json::array();
        for (int i = 0; i < kSceneObjects; ++i) objects.push_back(makeSceneObject(i, rng));
        rf::Json scene = {{"name", kSceneName}, {"objects", std::move(objects)}};
        a.text = scene.dump();
        a.file = a.dir + "/scenes/" + kSceneName + ".json";
        rf::Json build = {{"scenes", rf::Json::array({kSceneName})}};
        a.ok = writeText(a.file, a.text) && writeText(a.dir + "/scenes/build.json", build.dump(2));
        return a;
    }();
    return assets;
}

std::string sceneAssetsDir() {
    return sceneAssets().dir;
}

void checkLoaded(const rf::World& world, Problem& problem) {
    const rf::SceneRecord* scene = world.scene(world.activeSceneId());
    if (!scene || scene->name != kSceneName || scene->roots.size() != kSceneObjects) {
        problem.note("the benchmark scene did not load");
    }
}

// Ours: the load call builds the scene out of sight, the frame's end switches to it; each
// sample gets a fresh world. The baseline reads and parses the file and lets the document go,
// as the engine's load does too.
void sceneLoad(benchmark::State& state) {
    const SceneAssets& assets = sceneAssets();
    if (!assets.ok) {
        state.SkipWithError("cannot write the benchmark scene");
        return;
    }
    Problem problem;
    auto ours = [&] {
        rf::Log log;
        rf::World world(benchTypes(), quietLog(log), kSeed);
        world.scenes().setAssetsDir(assets.dir);
        world.scenes().loadBuildList();
        std::string error;
        double s = secondsOf([&] {
            if (!world.scenes().load(kSceneName, false, &error)) problem.note(error);
            world.runFrame(kFrameSeconds);
        });
        checkLoaded(world, problem);
        return s;
    };
    auto baseline = [&] {
        return secondsOf([&] {
            std::string text;
            if (!readText(assets.file, text)) problem.note("cannot read the benchmark scene");
            rf::Json doc = rf::Json::parse(text, nullptr, false);
            if (doc.is_discarded()) problem.note("the benchmark scene is not valid JSON");
        });
    };
    runPaired(state, kSceneWarmup, ours, baseline);
    problem.report(state);
}

void jsonParse5k(benchmark::State& state) {
    const SceneAssets& assets = sceneAssets();
    if (!assets.ok) {
        state.SkipWithError("cannot write the benchmark scene");
        return;
    }
    state.counters["bytes"] = static_cast<double>(assets.text.size());
    Problem problem;
    runSamples(state, kSceneWarmup, [&] {
        rf::Json doc;
        double s = secondsOf([&] { doc = rf::Json::parse(assets.text, nullptr, false); });
        if (doc.is_discarded()) problem.note("the benchmark scene is not valid JSON");
        return s;
    });
    problem.report(state);
}

// From the parsed document to live objects: create, bind fields, add to a scene.
void sceneBuild5k(benchmark::State& state) {
    const SceneAssets& assets = sceneAssets();
    if (!assets.ok) {
        state.SkipWithError("cannot write the benchmark scene");
        return;
    }
    Problem problem;
    runSamples(state, kSceneWarmup, [&] {
        rf::Log log;
        rf::World world(benchTypes(), quietLog(log), kSeed);
        rf::SceneBuilder builder(world, assets.dir, assets.file);
        if (!builder.parse()) {
            problem.note(builder.error());
            return 0.0;
        }
        uint32_t sceneId = 0;
        double s = secondsOf([&] {
            builder.step(SIZE_MAX);
            std::vector<rf::ObjectId> roots = builder.takeRoots();
            sceneId = world.addScene(kSceneName, 0);
            world.commitStaged(roots, sceneId);
        });
        if (builder.failed()) problem.note(builder.error());
        const rf::SceneRecord* scene = world.scene(sceneId);
        if (!scene || scene->roots.size() != kSceneObjects) problem.note("the scene did not build");
        return s;
    });
    problem.report(state);
}

// --- a scene at the limits --------------------------------------------------------------------

// As large as a JSON file may be and holding as many values as one may, in small objects of one
// name each: the shape that made parsing quadratic when every closing object had its array
// rescanned.
struct LimitScene {
    std::string file;
    bool ok = false;
};

const LimitScene& limitScene() {
    static const LimitScene scene = [] {
        LimitScene s;
        if (!benchFolder().ok()) return s;
        const std::string head = R"({"objects": [)";
        const std::string tail = "]}";
        const std::string open = R"({"name": ")";
        const std::string close = R"("})";
        // Two values an object (itself and its name), and two for the document and its array.
        const size_t objects = (rf::JsonLimits::kMaxValues - 2) / 2;
        const size_t room = rf::JsonLimits::kMaxBytes - head.size() - tail.size();
        const size_t nameLength = room / objects - open.size() - close.size() - 1;  // 1: comma
        std::string text;
        text.reserve(rf::JsonLimits::kMaxBytes);
        text += head;
        for (size_t i = 0; i < objects; ++i) {
            if (i > 0) text += ',';
            const std::string number = std::to_string(i);
            text += open;
            text.append(nameLength - number.size(), 'o');
            text += number;
            text += close;
        }
        text += tail;
        s.file = benchFolder().path() + "/LimitScene.json";
        s.ok = text.size() <= rf::JsonLimits::kMaxBytes && writeText(s.file, text);
        return s;
    }();
    return scene;
}

// Reading the file, checking its limits and parsing it: what a load does before it builds.
void sceneParseLimit(benchmark::State& state) {
    const LimitScene& scene = limitScene();
    if (!scene.ok) {
        state.SkipWithError("cannot write the scene at the limits");
        return;
    }
    Problem problem;
    runSamples(state, kLimitWarmup, [&] {
        rf::Log log;
        rf::World world(benchTypes(), quietLog(log), kSeed);
        rf::SceneBuilder builder(world, benchFolder().path(), scene.file);
        return secondsOf([&] {
            if (!builder.parse()) problem.note(builder.error());
        });
    });
    problem.report(state);
}

// --- registration ----------------------------------------------------------------------------

[[maybe_unused]] const bool kRegistered = [] {
    add("update_dispatch", updateDispatch, kFrameSamples);
    add("routines_idle", routinesIdle, kFrameSamples);
    add("prefs_flush", prefsFlush, kPrefsSamples);
    add("scene_load", sceneLoad, kSceneSamples);
    add("json_parse_5k", jsonParse5k, kSceneSamples);
    add("scene_build_5k", sceneBuild5k, kSceneSamples);
    add("scene_parse_limit", sceneParseLimit, kLimitSamples);
    return true;
}();

}  // namespace
