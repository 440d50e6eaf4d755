// Runs every benchmark, then prints the lines scripts compare between runs and engines:
//   ratio NAME VALUE (goal <= GOAL)   VALUE = ours / baseline, both measured in this run
//   abs NAME VALUE UNIT
// Benchmarks publish the medians of their iterations as counters ("median_ms", and
// "baseline_median_ms" for a comparison); the summary reads only those.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kMedian = "median_ms";
constexpr const char* kBaselineMedian = "baseline_median_ms";

class SummaryReporter : public benchmark::ConsoleReporter {
public:
    explicit SummaryReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            for (const auto& [counter, value] : run.counters) {
                medians_[{run.run_name.function_name, counter}] = value.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Any other figure a benchmark published as a counter.
    const double* counter(const std::string& bench, const std::string& name) const {
        return medianMs(bench, name);
    }

    // Null when the benchmark did not run (filtered out) or failed.
    const double* medianMs(const std::string& bench, const std::string& counter) const {
        auto it = medians_.find({bench, counter});
        return it == medians_.end() ? nullptr : &it->second;
    }

private:
    std::map<std::pair<std::string, std::string>, double> medians_;
};

// Each comparison is one benchmark of that name, publishing both sides' medians.
struct Comparison {
    const char* name;
    double goal;
    const char* unit;
    double unitsPerMs;           // how the median in ms reads in `unit`
    const char* shownAs = name;  // the ratio's name in the summary
    // The figure depends on the threads it had: the machine's cores and the lanes used are
    // shown after the goal (the bench publishes them as "cores" and "lanes").
    bool threaded = false;
};

// Routines are shown per routine: 10,000 of them per frame.
constexpr double kNsPerRoutinePerMs = 1e6 / 10'000;

const Comparison kComparisons[] = {
    {"update_dispatch", 1.5, "ms/frame", 1.0},
    {"routines_idle", 2.0, "ns/routine", kNsPerRoutinePerMs},
    {"prefs_flush", 1.2, "ms/frame", 1.0},
    {"scene_load", 3.0, "ms", 1.0},
    {"raycast", 1.15, "ms", 1.0},  // per 100,000 casts
    // The goal holds on four cores or more.
    {"raycast_batch", 0.5, "ms", 1.0, "raycast_batch", true},
    {"crowd_update", 1.15, "ms/frame", 1.0},
    {"physics_step", 1.1, "ms/step", 1.0},
    {"render_frame", 1.3, "ms/frame", 1.0},
    {"ui_frame", 2.0, "ms/frame", 1.0},
    {"hitscan_frame", 1.3, "ms/frame", 1.0},
    {"explosion", 1.3, "ms", 1.0},
    {"terrorists_200", 3.0, "ms/frame", 1.0, "terrorists_vs_crowd"},
    {"level_render", 1.5, "ms/frame", 1.0},
    {"effects_frame", 1.3, "ms/frame", 1.0},
    // The longest frame of the pre-level screen while the level loads, against its median frame.
    {"loading_hitch", 3.0, "ms", 1.0},
    {"loading_hitch_warm", 3.0, "ms", 1.0},
    {"menu_frame", 1.5, "ms/frame", 1.0},
    {"skinned_200", 1.5, "ms/frame", 1.0},
    {"ads_overhead", 1.05, "ms/frame", 1.0},
    {"feed_parse", 1.5, "ms", 1.0},  // per 20 replies of 100 apps
};

// A goal on a figure of ours alone, read in milliseconds: there is nothing to divide it by.
struct Limit {
    const char* name;
    const char* bench;
    double goalMs;
};

const Limit kLimits[] = {
    {"navmesh_bake_ms", "navmesh_bake", 150.0},
    {"terrorists_200_frame_ms", "terrorists_200", 2.0},
};

struct Workload {
    const char* name;
    const char* bench;
    const char* unit;
};

// Figures other engines report for the same workloads.
const Workload kWorkloads[] = {
    {"update_dispatch_10k", "update_dispatch", "ms/frame"},
    {"json_parse_5k", "json_parse_5k", "ms"},
    {"scene_build_5k", "scene_build_5k", "ms"},
    {"raycast_100k", "raycast", "ms"},
    {"raycast_100k_batch", "raycast_batch", "ms"},
    {"physics_step_500", "physics_step", "ms/step"},
    {"nav_bake", "nav_bake", "ms"},
    {"nav_path_200", "nav_path_200", "ms/frame"},
    {"render_2k", "render_frame", "ms/frame"},
    {"render_2k_ground_only", "render_2k_ground_only", "ms/frame"},
};

// Figures of ours with nothing to compare them with, shown as measured.
const Workload kFigures[] = {
    {"scene_parse_limit_ms", "scene_parse_limit", "ms"},  // a scene at the size and value limits
    {"level_render_low_ms", "level_render_low", "ms/frame"},  // 720p at the low quality
    {"loading_longest_frame_ms", "loading_hitch", "ms"},  // navigation cache cold
    {"loading_longest_frame_warm_ms", "loading_hitch_warm", "ms"},
};

// Other figures a benchmark published beside its median, by counter name.
struct Counter {
    const char* name;
    const char* bench;
    const char* counter;
    const char* unit;
};

const Counter kCounters[] = {
    {"level_first_picture_ms", "loading_hitch", "first_level_picture_ms", "ms"},
};

// Figures shown as a rate: their median frame time turned into frames per second.
const Workload kRates[] = {
    {"testrange_fps", "testrange_frame", "frames/s"},
    // The low frame with the software rasteriser on two threads (a two-core phone's share).
    {"level_render_low_fps_2threads", "level_render_low_2threads", "frames/s"},
};

// How many simulated seconds a headless run plays per real second at 60 frames per second,
// from the median frame time: a goal from below. The frame of an empty scene is shown beside it.
struct Speed {
    const char* name;
    const char* bench;
    double goal;
};

constexpr double kFrameMs = 1e3 / 60.0;

const Speed kSpeeds[] = {
    {"level_headless_speed", "level_frame", 120.0},
};

void printAbs(const std::string& name, double value, const char* unit) {
    std::printf("abs %s %.4g %s\n", name.c_str(), value, unit);
}

// What the game ships, in bytes: the models, and every asset (which stays under 60 MB).
struct Size {
    const char* name;
    const char* folder;  // under the assets folder; empty for all of it
};

const Size kSizes[] = {
    {"models_bytes", "models"},
    {"assets_bytes", ""},
};

uint64_t bytesUnder(const std::filesystem::path& folder) {
    uint64_t total = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec)) {
        if (entry.is_regular_file(ec)) total += entry.file_size(ec);
    }
    return total;
}

void printSummary(const SummaryReporter& reporter) {
    std::fflush(stdout);
    for (const Comparison& c : kComparisons) {
        const double* ours = reporter.medianMs(c.name, kMedian);
        const double* base = reporter.medianMs(c.name, kBaselineMedian);
        if (!ours || !base || *base <= 0.0) continue;
        std::printf("ratio %s %.3f (goal <= %g)", c.shownAs, *ours / *base, c.goal);
        const double* cores = reporter.counter(c.name, "cores");
        const double* lanes = reporter.counter(c.name, "lanes");
        if (c.threaded && cores && lanes) std::printf(" on %.0f cores, %.0f lanes", *cores, *lanes);
        std::printf("\n");
    }
    for (const Limit& l : kLimits) {
        if (const double* ms = reporter.medianMs(l.bench, kMedian))
            std::printf("ratio %s %.4g (goal <= %g)\n", l.name, *ms, l.goalMs);
    }
    for (const Speed& sp : kSpeeds) {
        const double* ms = reporter.medianMs(sp.bench, kMedian);
        if (ms && *ms > 0.0)
            std::printf("ratio %s %.4g (goal >= %g)\n", sp.name, kFrameMs / *ms, sp.goal);
    }
    for (const Workload& w : kWorkloads) {
        if (const double* ms = reporter.medianMs(w.bench, kMedian)) printAbs(w.name, *ms, w.unit);
    }
    for (const Workload& f : kFigures) {
        if (const double* ms = reporter.medianMs(f.bench, kMedian)) printAbs(f.name, *ms, f.unit);
    }
    for (const Counter& c : kCounters) {
        if (const double* v = reporter.counter(c.bench, c.counter)) printAbs(c.name, *v, c.unit);
    }
    for (const Workload& r : kRates) {
        const double* ms = reporter.medianMs(r.bench, kMedian);
        if (ms && *ms > 0.0) printAbs(r.name, 1e3 / *ms, r.unit);
    }
    for (const Speed& sp : kSpeeds) {
        if (const double* ms = reporter.medianMs(sp.bench, kMedian))
            printAbs(std::string(sp.bench) + "_ms", *ms, "ms/frame");
        if (const double* ms = reporter.medianMs(sp.bench, kBaselineMedian))
            printAbs(std::string(sp.bench) + "_empty_scene_ms", *ms, "ms/frame");
    }
    for (const Size& size : kSizes) {
        const std::filesystem::path folder =
            std::filesystem::path(RIDGEFIRE_ASSETS_DIR) / size.folder;
        std::printf("abs %s %llu bytes\n", size.name,
                    static_cast<unsigned long long>(bytesUnder(folder)));
    }
    for (const Comparison& c : kComparisons) {
        const double* ours = reporter.medianMs(c.name, kMedian);
        const double* base = reporter.medianMs(c.name, kBaselineMedian);
        if (ours) printAbs(std::string(c.name) + "_engine", *ours * c.unitsPerMs, c.unit);
        if (base) printAbs(std::string(c.name) + "_baseline", *base * c.unitsPerMs, c.unit);
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Colour only for a terminal: the summary is usually read by scripts.
    SummaryReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                   : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary(reporter);
    benchmark::Shutdown();
    return 0;
}
