// What every benchmark file shares: the clock, the fixed seed, the median-publishing sample
// loops and registration. Each case times its iterations one by one, keeps set-up and
// tear-down out of the figure, and publishes the median as the "median_ms" counter (and, for a
// comparison, the baseline's as "baseline_median_ms") that bench_main.cpp turns into the
// summary lines.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace ridgefire_bench {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kSeed = 20'240'611;
constexpr double kFrameSeconds = 1.0 / 60.0;

template <class Fn>
double secondsOf(Fn&& fn) {
    Clock::time_point start = Clock::now();
    fn();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

inline double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : 0.5 * (values[mid - 1] + values[mid]);
}

// `sample` runs one iteration and returns the seconds of the part that counts. The summary
// reads the median: one context switch moves a mean a long way, a median not at all.
template <class Sample>
void runSamples(benchmark::State& state, int warmup, Sample&& sample) {
    for (int i = 0; i < warmup; ++i) sample();
    std::vector<double> seconds;
    seconds.reserve(static_cast<size_t>(state.max_iterations));
    for ([[maybe_unused]] auto _ : state) {
        double s = sample();
        state.SetIterationTime(s);
        seconds.push_back(s);
    }
    state.counters["median_ms"] = median(std::move(seconds)) * 1e3;
}

// A comparison is one case: each iteration takes one sample of ours and one of the baseline,
// in alternating order. This machine has slow stretches (the disk, other processes, a core
// change) lasting hundreds of milliseconds; run one after the other, a stretch lands on one
// side and moves the ratio by half. The iteration time is ours; the baseline's median is
// published beside it.
template <class Ours, class Baseline>
void runPaired(benchmark::State& state, int warmup, Ours&& ours, Baseline&& baseline) {
    for (int i = 0; i < warmup; ++i) {
        ours();
        baseline();
    }
    std::vector<double> oursSeconds, baselineSeconds;
    oursSeconds.reserve(static_cast<size_t>(state.max_iterations));
    baselineSeconds.reserve(static_cast<size_t>(state.max_iterations));
    bool oursFirst = true;
    for ([[maybe_unused]] auto _ : state) {
        double o = 0.0, b = 0.0;
        if (oursFirst) {
            o = ours();
            b = baseline();
        } else {
            b = baseline();
            o = ours();
        }
        oursFirst = !oursFirst;
        state.SetIterationTime(o);
        oursSeconds.push_back(o);
        baselineSeconds.push_back(b);
    }
    state.counters["median_ms"] = median(std::move(oursSeconds)) * 1e3;
    state.counters["baseline_median_ms"] = median(std::move(baselineSeconds)) * 1e3;
}

inline rf::Log& quietLog(rf::Log& log) {
    log.setEcho(false);
    return log;
}

// A world with nothing but what a case puts in it, on the fixed seed; the log outlives the
// world that writes to it.
class BenchWorld {
public:
    explicit BenchWorld(const rf::TypeRegistry& types) : world_(types, quietLog(log_), kSeed) {}

    rf::World& operator*() { return world_; }
    rf::World* operator->() { return &world_; }
    rf::Log& log() { return log_; }

private:
    rf::Log log_;
    rf::World world_;
};

// What a sample found wrong, reported once the samples are done.
class Problem {
public:
    void note(std::string what) {
        if (what_.empty()) what_ = std::move(what);
    }
    void report(benchmark::State& state) const {
        if (!what_.empty()) state.SkipWithError(what_.c_str());
    }

private:
    std::string what_;
};

using BenchFn = void (*)(benchmark::State&);

inline void add(const char* name, BenchFn fn, int samples) {
    benchmark::RegisterBenchmark(name, fn)->Iterations(samples)->UseManualTime()->Unit(
        benchmark::kMillisecond);
}

}  // namespace ridgefire_bench
