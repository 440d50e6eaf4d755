// Runs the `ridgefire` command line in-process and keeps what it printed.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"

namespace rf::app_test {

inline const std::string kData = std::string(RIDGEFIRE_TEST_DATA_DIR) + "/scenario";
inline const std::string kAssets = kData + "/assets";
inline const std::string kScripts = kData + "/scripts";

struct CliResult {
    int code = -1;
    std::string out;
    std::string err;
};

inline CliResult cli(std::vector<std::string> args) {
    args.insert(args.begin(), "ridgefire");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::ostringstream out, err;
    CliResult r;
    r.code = runRidgefire(static_cast<int>(args.size()), argv.data(), out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// A game run that touches neither the user's preferences nor the built-in assets.
inline CliResult game(std::vector<std::string> args) {
    std::vector<std::string> all = {"--headless", "--prefs", ":memory:", "--assets", kAssets};
    all.insert(all.end(), args.begin(), args.end());
    return cli(all);
}

}  // namespace rf::app_test
