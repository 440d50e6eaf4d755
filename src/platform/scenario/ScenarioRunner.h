#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"
#include "platform/scenario/MemberPath.h"
#include "platform/scenario/ScriptParser.h"

namespace rf {

class Engine;
class World;
class ScenarioRunner;
struct ScriptCommand;

// One line of a script, checked and ready to run.
struct ScriptStep {
    size_t line = 0;
    std::string source;  // the command as written, without its comment
    const ScriptCommand* command = nullptr;
    std::vector<ScriptToken> args;  // empty for commands that take their text raw
    std::string text;               // those commands' text: the rest of the line as written
    // Filled by the command's check, so nothing is parsed again while the game runs.
    TargetSpec target;
    MemberPath member;
    CompareOp op = CompareOp::Equal;
    std::vector<Json> values;
};

struct Script {
    std::string file;  // as given, for messages
    std::vector<ScriptStep> steps;
};

// A script command. `check` runs on every line of the script before any of it runs, so a bad
// script stops with nothing done; `run` plays the step against the game.
struct ScriptCommand {
    std::string name;
    std::string usage;  // "expect TARGET MEMBER OP VALUE", shown when the arguments are wrong
    size_t minArgs = 0;
    size_t maxArgs = 0;    // kAnyCount for no limit
    bool rawText = false;  // the rest of the line is the one argument, taken as written
    std::function<bool(const ScenarioRunner&, ScriptStep&, std::string* error)> check;
    std::function<Outcome(ScenarioRunner&, const ScriptStep&)> run;
};

// Plays a script against the running game, frame by frame on the engine's clock: the tool
// for end-to-end tests and bug reports. Echo, dump, hash and failed expectations go to `out`;
// errors (a bad script, a scene that does not build) go to `err`. Every message starts with
// "file:line:". The first failure or error ends the run.
class ScenarioRunner {
public:
    static constexpr int kPassed = 0;
    static constexpr int kFailed = 1;  // an expectation did not hold
    static constexpr int kError = 2;   // a bad script or bad scene data
    static constexpr size_t kAnyCount = SIZE_MAX;
    // The longest `wait` or `until ... within` a script may ask for: a day of game time.
    static constexpr double kMaxWaitSeconds = 86400.0;

    ScenarioRunner(Engine& engine, std::ostream& out, std::ostream& err);
    ~ScenarioRunner();
    ScenarioRunner(const ScenarioRunner&) = delete;
    ScenarioRunner& operator=(const ScenarioRunner&) = delete;

    // Adds a command; one with the same name is replaced.
    void addCommand(ScriptCommand command);
    const ScriptCommand* findCommand(std::string_view name) const;

    // Parses and checks every line; reports each bad one on `err` and returns false. The
    // script's steps point into this runner's command table: run it on this runner.
    bool parse(std::string_view text, const std::string& file, Script* out) const;
    bool parseFile(const std::string& path, Script* out) const;
    // kPassed, kFailed or kError.
    int run(const Script& script);
    int runText(std::string_view text, const std::string& file);
    int runFile(const std::string& path);

    // --- for commands ---------------------------------------------------------------------
    Engine& engine() const { return engine_; }
    World& world() const;
    const TypeRegistry& registry() const;
    std::ostream& out() const { return out_; }
    Members members() const;

    // The most frames one run() may play, whatever commands play them (loads included); a
    // command that asks for more plays up to the limit and the run stops there with an error.
    // No limit unless one is set: a long wait is a legal script, but a tool that plays scripts
    // it did not write (a fuzzer) must bound each one.
    void setFrameLimit(uint64_t frames) { frameLimit_ = frames; }
    bool frameLimitReached() const { return limitHit_; }

    // Loads a scene (name or build index) and returns once the switch happened and the first
    // frame of the new scene ran. An error when the scene does not build.
    Outcome loadScene(std::string_view scene);
    void runFrames(uint64_t count);
    // Unscaled seconds, frame by frame: round(seconds * fps) frames under the virtual clock,
    // at least one for a positive time.
    void runSeconds(double seconds);
    uint64_t framesFor(double seconds) const;
    // Whether `seconds` of unscaled time are over, `framesRun` frames after `startUnscaled`.
    bool timeIsUp(double startUnscaled, uint64_t framesRun, double seconds) const;

    // Log lines are looked at from the last `mark` on (from the start of the run before any).
    void setLogMark();
    const Log::Line* findLogLine(std::string_view text) const;
    std::string markDescription() const;
    // Commands that keep their own history (sounds played, ...) follow the mark: `listener`
    // runs at every mark and as each run starts.
    void onMark(std::function<void()> listener) { markListeners_.push_back(std::move(listener)); }

private:
    // Plays one frame unless the run is out of frames; false when it is.
    bool playFrame();

    Engine& engine_;
    std::ostream& out_;
    std::ostream& err_;
    std::vector<std::unique_ptr<ScriptCommand>> commands_;
    uint64_t logMark_ = 0;
    bool marked_ = false;
    std::vector<std::function<void()>> markListeners_;
    uint64_t frameLimit_ = UINT64_MAX;
    uint64_t framesPlayed_ = 0;  // by the current run
    bool limitHit_ = false;
};

// The commands every runner has (load, frames, wait, until, pref, set, call, expect, ...).
void addBuiltinCommands(ScenarioRunner& runner);

}  // namespace rf
