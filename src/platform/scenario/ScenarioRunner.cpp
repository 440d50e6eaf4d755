/*
 * Turns script text into checked steps and plays them against an Engine, ending with a passed,
 * failed or error code. Parsing covers the whole text before anything runs, so a mistake on the
 * last line keeps the first from executing. Each step points at a command owned by the runner, so
 * a parsed Script must not outlive it. Commands call back into the runner for frames, scenes and
 * log searches; those frames go through playFrame, which enforces one limit for the whole run. The
 * log mark, reset by run and moved by setLogMark, bounds what findLogLine can see.
 */
#include "platform/scenario/ScenarioRunner.h"
#include "platform/scenario/ServiceCommands.h"

#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>

#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"

namespace rf {
namespace {

// A synchronous load switches at the end of the frame it was asked in; a few spare frames
// cover a load queued behind another one.
constexpr int kMaxSwitchFrames = 8;

// Limits of 1 and 1 give "1 argument", 2 and kAnyCount give "at least 2 arguments", and 1 to 2
// gives "1 to 2 arguments". The noun follows the last number shown.
std::string argumentCount(const ScriptCommand& c) {
    auto plural = [](size_t n) { return n == 1 ? " argument" : " arguments"; };
    if (c.minArgs == c.maxArgs) return std::to_string(c.minArgs) + plural(c.minArgs);
    if (c.maxArgs == ScenarioRunner::kAnyCount)
        return "at least " + std::to_string(c.minArgs) + plural(c.minArgs);
    return std::to_string(c.minArgs) + " to " + std::to_string(c.maxArgs) + plural(c.maxArgs);
}

// Returns a view into the caller's text, which has to stay alive while the result is used.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

ScenarioRunner::ScenarioRunner(Engine& engine, std::ostream& out, std::ostream& err)
    : engine_(engine), out_(out), err_(err) {
    // A group added later replaces an earlier command of the same name, so this order matters if
    // two groups share one.
    addBuiltinCommands(*this);
    addInputCommands(*this);
    addAudioCommands(*this);
    addUiCommands(*this);
    addRenderCommands(*this);
    addSdkCommands(*this);
}

ScenarioRunner::~ScenarioRunner() = default;

World& ScenarioRunner::world() const {
    return engine_.world();
}

const TypeRegistry& ScenarioRunner::registry() const {
    return engine_.registry();
}

Members ScenarioRunner::members() const {
    return Members(engine_.world());
}

// Commands are held through unique_ptr, so their addresses stay put when the vector grows.
// Replacing one also changes what steps that were already parsed will run.
void ScenarioRunner::addCommand(ScriptCommand command) {
    for (auto& existing : commands_) {
        if (existing->name == command.name) {
            // Replaced in place: steps parsed earlier keep a valid pointer.
            *existing = std::move(command);
            return;
        }
    }
    commands_.push_back(std::make_unique<ScriptCommand>(std::move(command)));
}

const ScriptCommand* ScenarioRunner::findCommand(std::string_view name) const {
    for (const auto& c : commands_) {
        if (c->name == name) return c.get();
    }
    return nullptr;
}

// Reports each bad line and carries on, so one pass shows the problems of the whole script. On
// false, out still holds the good steps, and the caller must not run them.
bool ScenarioRunner::parse(std::string_view text, const std::string& file, Script* out) const {
    out->file = file;
    out->steps.clear();
    bool ok = true;
    size_t lineNumber = 0;
    auto report = [&](const std::string& message) {
        err_ << file << ":" << lineNumber << ": " << message << "\n";
        ok = false;
    };
    while (!text.empty() || lineNumber == 0) {
        size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        ++lineNumber;

        ScriptLine parsed;
        std::string error;
        if (!splitCommand(line, &parsed, &error)) {
            report(error);
            continue;
        }
        if (parsed.name.empty()) continue;
        const ScriptCommand* command = findCommand(parsed.name);
        if (!command) {
            report("unknown command \"" + parsed.name + "\"");
            continue;
        }
        ScriptStep step;
        step.line = lineNumber;
        step.command = command;
        size_t count = 0;
        if (command->rawText) {
            step.text = parsed.rest;
            step.source = parsed.name + (parsed.rest.empty() ? "" : " " + parsed.rest);
            // Raw text counts as one argument however many words it has, or as none when empty.
            count = parsed.rest.empty() ? 0 : 1;
        } else {
            size_t consumed = 0;
            if (!tokenizeArguments(parsed.rest, &step.args, &consumed, &error)) {
                report(error);
                continue;
            }
            // Only the part the tokenizer consumed goes into source, so messages do not repeat
            // whatever followed the arguments.
            std::string_view args = trimmed(std::string_view(parsed.rest).substr(0, consumed));
            step.source = parsed.name + (args.empty() ? "" : " " + std::string(args));
            count = step.args.size();
        }
        // Must come before the check below, because checks index step.args without testing its
        // size.
        if (count < command->minArgs || count > command->maxArgs) {
            report(command->name + " takes " + argumentCount(*command) + ", got " +
                   std::to_string(count) + " (" + command->usage + ")");
            continue;
        }
        if (command->check && !command->check(*this, step, &error)) {
            report(step.source + ": " + error);
            continue;
        }
        out->steps.push_back(std::move(step));
    }
    return ok;
}

bool ScenarioRunner::parseFile(const std::string& path, Script* out) const {
    // Binary mode leaves line endings as they are in the file, so the line numbers and text parse
    // sees do not depend on the platform's translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err_ << path << ": cannot open the script\n";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), path, out);
}

int ScenarioRunner::run(const Script& script) {
    // These resets let one runner play several scripts in turn, each with a full frame allowance.
    // The world is not reset and carries over.
    logMark_ = engine_.log().sequence();
    marked_ = false;
    framesPlayed_ = 0;
    limitHit_ = false;
    for (const auto& listener : markListeners_) listener();
    for (const ScriptStep& step : script.steps) {
        Outcome outcome = step.command->run(*this, step);
        // Comes before the ok test because commands cut short by the limit may still return
        // success.
        if (limitHit_)
            outcome = Outcome::error("the run reached its limit of " + std::to_string(frameLimit_) +
                                     " frames");
        if (outcome.ok()) continue;
        // A failed expectation goes to out_ and an error to err_; either one ends the run at that
        // step.
        std::ostream& to = outcome.result == StepResult::Failed ? out_ : err_;
        to << script.file << ":" << step.line << ": " << step.source << ": " << outcome.message
           << "\n";
        return outcome.result == StepResult::Failed ? kFailed : kError;
    }
    return kPassed;
}

int ScenarioRunner::runText(std::string_view text, const std::string& file) {
    Script script;
    if (!parse(text, file, &script)) return kError;
    return run(script);
}

int ScenarioRunner::runFile(const std::string& path) {
    Script script;
    if (!parseFile(path, &script)) return kError;
    return run(script);
}

Outcome ScenarioRunner::loadScene(std::string_view scene) {
    World& w = world();
    uint32_t before = w.activeSceneId();
    std::string error;
    if (!w.scenes().load(scene, false, &error)) return Outcome::error(error);
    // playFrame stands last in the condition so that no further frame is played once the new scene
    // is active.
    for (int i = 0; i < kMaxSwitchFrames && w.activeSceneId() == before && playFrame(); ++i) {
    }
    if (w.activeSceneId() == before)
        return Outcome::error("scene \"" + std::string(scene) + "\" did not become active");
    // One more frame plays with the new scene active before the next step. Its result can be
    // ignored, since run looks at limitHit_ itself.
    playFrame();
    return Outcome::success();
}

bool ScenarioRunner::playFrame() {
    // With a limit of 3, three frames play and the fourth request sets limitHit_, so a script that
    // uses exactly its allowance still passes.
    if (framesPlayed_ >= frameLimit_) {
        limitHit_ = true;
        return false;
    }
    ++framesPlayed_;
    engine_.frame();
    return true;
}

void ScenarioRunner::runFrames(uint64_t count) {
    for (uint64_t i = 0; i < count && playFrame(); ++i) {
    }
}

uint64_t ScenarioRunner::framesFor(double seconds) const {
    int fps = engine_.config().fps;
    // Written as !(seconds > 0.0) so that NaN also gives 0.
    if (!(seconds > 0.0) || fps <= 0) return 0;
    // Rounding absorbs floating-point error: 0.29 s at 100 fps multiplies out just below 29, and
    // truncating would lose a frame. A tiny positive time, such as 0.001 s at 60 fps, rounds to 0
    // and is raised to 1 below.
    double frames = std::round(seconds * fps);
    if (frames < 1.0) return 1;
    // Past the largest count a conversion would be undefined; scripts never get near it.
    return frames < 0x1p64 ? static_cast<uint64_t>(frames) : UINT64_MAX;
}

void ScenarioRunner::runSeconds(double seconds) {
    // Taken before the first frame, so that frame's time counts towards the wait.
    const double start = world().time().unscaledTime();
    uint64_t frames = 0;
    while (!timeIsUp(start, frames, seconds) && playFrame()) ++frames;
}

bool ScenarioRunner::timeIsUp(double startUnscaled, uint64_t framesRun, double seconds) const {
    // On the virtual clock only the count matters: 0.5 s at 60 fps is up after exactly 30 frames.
    // Otherwise elapsed unscaled time decides, and the 1e-9 keeps a sum that falls short by
    // rounding from costing an extra frame.
    if (engine_.virtualClock()) return framesRun >= framesFor(seconds);
    return world().time().unscaledTime() - startUnscaled + 1e-9 >= seconds;
}

// Listeners are called after the mark has moved, here and in run, so one that reads it sees the
// new position.
void ScenarioRunner::setLogMark() {
    logMark_ = engine_.log().sequence();
    marked_ = true;
    for (const auto& listener : markListeners_) listener();
}

const Log::Line* ScenarioRunner::findLogLine(std::string_view text) const {
    const Log& log = engine_.log();
    const auto& lines = log.lines();
    // The number of the oldest line still kept. If the mark is older than that, the search starts
    // at index 0. The pointer returned refers into the log's own storage, so use it before
    // anything more is logged.
    uint64_t firstKept = log.sequence() - lines.size();
    size_t start = logMark_ > firstKept ? static_cast<size_t>(logMark_ - firstKept) : 0;
    for (size_t i = start; i < lines.size(); ++i) {
        if (lines[i].text.find(text) != std::string::npos) return &lines[i];
    }
    return nullptr;
}

// Reads as the end of a phrase in the expect-log messages; run clears marked_, so the wording
// starts afresh with each script.
std::string ScenarioRunner::markDescription() const {
    return marked_ ? "since the last mark" : "since the script started";
}

}  // namespace rf
