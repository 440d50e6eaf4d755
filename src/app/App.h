#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>

namespace rf {

// What decides the clock a run plays on.
struct ClockOptions {
    bool windowed = false;
    bool script = false;          // --script
    bool timed = false;           // --frames or --seconds
    std::optional<uint64_t> fps;  // --fps, when given
};

// The frames per second of the virtual clock, or 0 for the real clock. A script, a run of a
// set length or an explicit --fps keeps the virtual clock in a window too, so such a run
// repeats exactly wherever it is shown; only a plain interactive window runs on real time.
int clockFps(const ClockOptions& options);

// The `ridgefire` command line: runs the game headless for a while, plays a scenario script,
// or dumps the preferences. Returns the exit status: 0 success, 1 a script expectation failed,
// 2 bad usage, a bad script or bad scene data.
int runRidgefire(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace rf
