#pragma once

#include <iosfwd>

namespace rf {

// The `ridgefire` command line: runs the game headless for a while, plays a scenario script,
// or dumps the preferences. Returns the exit status: 0 success, 1 a script expectation failed,
// 2 bad usage, a bad script or bad scene data.
int runRidgefire(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace rf
