/*
 * Turns a command line into one run of the game or a dump of the preferences, and returns the
 * process's exit status. Arguments pass through ArgReader into Options, and runGame then decides
 * between window and headless, builds the Engine, prepares its services and hands over to runPlain
 * or runScript. The order matters: the clock and the headless flag depend on whether a window
 * really opened, and the screen is set up before the first frame. A screenshot is taken after the
 * run, while the Engine still holds the final state. Errors go to the `err` stream as readable
 * lines, and the status travels back as a plain int.
 */
#include "app/App.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "game/GameTypes.h"
#include "game/autoplay/AutoPlayBot.h"
#include "game/frontend/GraphicsQualityPicker.h"
#include "game/monetization/crosspromo.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/SceneManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/input/Device.h"
#include "platform/input/InputSystem.h"
#include "platform/input/SdlInput.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/scenario/ScenarioRunner.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/sdk/Bridge.h"
#include "platform/testrange/TestRangeTypes.h"
#include "platform/ui/UiSystem.h"

#ifndef RIDGEFIRE_VERSION
// Stands in when the build defines no version, so --version still prints something.
#define RIDGEFIRE_VERSION "unknown"
#endif

namespace rf {
namespace {

constexpr int kExitOk = 0;
constexpr int kExitUsage = 2;
constexpr int kExitBadData = 2;  // shares the code of bad usage, as the usage text says
constexpr double kDefaultRunSeconds = 10.0;
constexpr uint64_t kDefaultFps = 60;
// Also keeps the cast to int in clockFps lossless, since parseOption refuses anything larger.
constexpr uint64_t kMaxFps = 10000;
constexpr int32_t kDefaultWidth = 1280;
constexpr int32_t kDefaultHeight = 720;
// Tiny but above zero, because zero leaves the card open. Even at 10000 frames per second a frame
// lasts 1e-4 s, a hundred times longer than this.
constexpr double kScriptViewerSeconds = 1e-6;
constexpr double kHeadlessViewerExtraSeconds = 1.0;
// Both limits must stay positive: parseSize compares them with unsigned numbers, where a negative
// limit would turn into a huge one.
constexpr int32_t kMinSide = 64;
constexpr int32_t kMaxSide = 8192;

// The defaults and exit statuses are written out by hand in this text, so a change to the
// constants above has to be repeated here.
constexpr const char* kUsage =
    R"(usage: ridgefire [options]
       ridgefire prefs dump [--prefs PATH]

Runs the game in a window (1280x720 unless --size says otherwise), or headless where
there is no display.

  --headless           run without a window (and without sound or a real clock)
  --scene NAME|INDEX   the scene to start in (default: build index 0)
  --frames N           run N frames, then quit
  --seconds S          run S seconds of unscaled time, then quit
  --fps N              frames per second of the virtual clock (default 60; 0 = real clock)
  --seed N             seed of the game's random numbers (default 0)
  --prefs PATH         the preferences store (default: the user's data folder;
                       :memory: keeps them off the disk)
  --log FILE           also append the log to FILE
  --script FILE        play a scenario script; without --scene nothing is loaded
                       until the script's first load
  --assets DIR         the assets folder (default: the built-in one, or $RIDGEFIRE_ASSETS)
  --autoplay           a bot plays the level scene (for tests and balancing)
  --quality NAME       graphics quality for this run: low, medium or high (default: the
                       one chosen in the settings, else medium)
  --size WxH           the screen's size in pixels (default 1280x720): the window's, or
                       the one a headless run lays its UI out for and takes pictures at
  --screenshot FILE    after the run, render a picture of the final state at the
                       screen's size offscreen and write it to FILE as a PNG
  --help               show this and quit
  --version            print the version and quit

Without --script, --frames or --seconds a headless run lasts 10 seconds and a window stays
open until it is closed or the game quits. Such a window runs on the real clock unless --fps
is given; every other run is on the virtual clock, and so repeats exactly.
Exit status: 0 success, 1 an expectation of the script failed, 2 bad usage, a bad script,
bad scene data, a preferences store that prefs dump cannot read or no picture for --screenshot.
)";

// What the command line asked for. An empty string means "not given", which works because
// ArgReader::value refuses empty values; the optionals are there where a default has to be told
// apart from a given value.
struct Options {
    bool headless = false;
    bool help = false;
    bool version = false;
    bool autoplay = false;
    std::optional<std::string> scene;
    // Optional so that "--frames 0" still counts as a given length and does not fall back to the
    // default run time.
    std::optional<uint64_t> frames;
    std::optional<double> seconds;
    // Here 0 is a real choice (the real clock), so only an unset value lets clockFps decide.
    std::optional<uint64_t> fps;
    uint64_t seed = 0;
    std::string prefs;
    std::string log;
    std::string script;
    std::string assets;
    std::string screenshot;
    // When unset it also compares unequal to RenderQuality::Low in runGame, so a run without
    // --quality asks for the multisampled window.
    std::optional<RenderQuality> quality;
    int32_t width = kDefaultWidth;
    int32_t height = kDefaultHeight;
};

// Returns false so that a parser can store its message and leave in one statement; `error` must
// not be null.
bool fail(std::string* error, std::string message) {
    *error = std::move(message);
    return false;
}

// Accepts digits only, to the very end: "", "-5", "+5", " 5", "12x" and numbers beyond 64 bits are
// refused. For "12x" the 12 has already been written to `out`, so callers must not use it after a
// false.
bool parseWhole(std::string_view text, uint64_t* out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// Exponents are accepted, so "1e3" is 1000 seconds. from_chars also reads "inf" and "nan", which
// is why the finite check is needed; without it a run could be given a length that never ends.
bool parseSeconds(std::string_view text, double* out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size() &&
           std::isfinite(*out) && *out > 0.0;
}

// Walks the arguments, handing out option values given as "--name value" or "--name=value".
class ArgReader {
public:
    // Keeps views, not copies, so the characters behind them must outlive the reader; those of
    // argv do.
    explicit ArgReader(std::vector<std::string_view> args) : args_(std::move(args)) {}

    bool done() const { return next_ >= args_.size(); }
    // The next argument; an option's "=value" part is kept aside for value().
    std::string_view take() {
        // There is no bounds check here: callers must see done() return false first.
        std::string_view arg = args_[next_++];
        // Drops any value left from the previous option, so it cannot be taken for this one's.
        inlineValue_.reset();
        // The first "=" splits, so "--scene=a=b" gives the option "--scene" and the value "a=b".
        // An argument without the leading "--" is left whole.
        size_t eq = arg.find('=');
        if (arg.starts_with("--") && eq != std::string_view::npos) {
            inlineValue_ = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        return arg;
    }
    // Gets the value of the option just taken: its "=value" part if there was one, else the next
    // argument, which is then consumed. Call it at most once per take(), as a second call would
    // swallow the following argument.
    bool value(std::string_view option, std::string* out, std::string* error) {
        if (inlineValue_) {
            *out = std::string(*inlineValue_);
            inlineValue_.reset();
        } else if (done() || args_[next_].starts_with("--")) {
            // A following "--name" is read as the next option, not as a value: "--log --headless"
            // is an error. A value that does start with "--" can still be given as "--log=--name",
            // and one with a single dash passes either way.
            return fail(error, std::string(option) + " needs a value");
        } else {
            *out = std::string(args_[next_++]);
        }
        // Catches "--log=" and an empty argument alike. Options relies on this, since its empty
        // strings mean "not given".
        if (out->empty()) return fail(error, std::string(option) + " needs a value");
        return true;
    }
    // A flag given a value ("--headless=yes") is a mistake worth naming.
    bool noValue(std::string_view option, std::string* error) {
        if (!inlineValue_) return true;
        return fail(error, std::string(option) + " takes no value");
    }

private:
    std::vector<std::string_view> args_;
    size_t next_ = 0;
    std::optional<std::string_view> inlineValue_;
};

// "1920x1080": two whole numbers from kMinSide to kMaxSide.
bool parseSize(std::string_view text, int32_t* width, int32_t* height) {
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    uint64_t w = 0, h = 0;
    // With "800x600x2" the second part is "600x2", which parseWhole refuses, so a second "x" needs
    // no check of its own.
    if (!parseWhole(text.substr(0, x), &w) || !parseWhole(text.substr(x + 1), &h)) return false;
    // The range is tested on the 64-bit values before narrowing: 4294967360 would otherwise become
    // 64 in 32 bits and pass. The outputs are written only after this, so a refused size leaves
    // them as they were.
    if (w < kMinSide || h < kMinSide || w > kMaxSide || h > kMaxSide) return false;
    *width = static_cast<int32_t>(w);
    *height = static_cast<int32_t>(h);
    return true;
}

// Reads the option's value as a whole number. `out` may hold a partial number after a failure,
// which does no harm as long as the caller gives up on the command line, as parseOption does.
bool parseNumberOption(ArgReader& args, std::string_view option, uint64_t* out,
                       std::string* error) {
    std::string text;
    if (!args.value(option, &text, error)) return false;
    if (!parseWhole(text, out))
        return fail(error, std::string(option) + " takes a whole number, got \"" + text + "\"");
    return true;
}

// Handles one option, taking its value from `args` where it needs one, and returns false with
// `error` set on a mistake. A repeated option overwrites the earlier one: "--fps 30 --fps 50"
// leaves 50.
bool parseOption(ArgReader& args, std::string_view arg, Options* o, std::string* error) {
    std::string text;
    if (arg == "--headless" || arg == "--help" || arg == "--version" || arg == "--autoplay") {
        // Refuses "--headless=no", which would otherwise switch the flag on.
        if (!args.noValue(arg, error)) return false;
        if (arg == "--headless") o->headless = true;
        if (arg == "--autoplay") o->autoplay = true;
        if (arg == "--help") o->help = true;
        if (arg == "--version") o->version = true;
        return true;
    }
    if (arg == "--scene") {
        if (!args.value(arg, &text, error)) return false;
        o->scene = text;
        return true;
    }
    if (arg == "--frames") {
        uint64_t frames = 0;
        if (!parseNumberOption(args, arg, &frames, error)) return false;
        o->frames = frames;
        return true;
    }
    if (arg == "--seconds") {
        double seconds = 0;
        if (!args.value(arg, &text, error)) return false;
        if (!parseSeconds(text, &seconds))
            return fail(error, "--seconds takes a number above 0, got \"" + text + "\"");
        o->seconds = seconds;
        return true;
    }
    if (arg == "--fps") {
        uint64_t fps = 0;
        if (!parseNumberOption(args, arg, &fps, error)) return false;
        // Only the upper end needs a test: parseWhole has already refused a minus sign, and 0 is
        // allowed because it selects the real clock.
        if (fps > kMaxFps)
            return fail(error, "--fps takes 0 to " + std::to_string(kMaxFps) + ", got " +
                                   std::to_string(fps));
        o->fps = fps;
        return true;
    }
    // Parsed straight into the options; a failure here ends the run before the seed is used.
    if (arg == "--seed") return parseNumberOption(args, arg, &o->seed, error);
    if (arg == "--prefs") return args.value(arg, &o->prefs, error);
    if (arg == "--log") return args.value(arg, &o->log, error);
    if (arg == "--script") return args.value(arg, &o->script, error);
    if (arg == "--assets") return args.value(arg, &o->assets, error);
    if (arg == "--screenshot") return args.value(arg, &o->screenshot, error);
    if (arg == "--quality") {
        std::string name;
        if (!args.value(arg, &name, error)) return false;
        RenderQuality quality = RenderQuality::Medium;
        if (!parseQuality(name, &quality))
            return fail(error, "--quality takes low, medium or high, got \"" + name + "\"");
        o->quality = quality;
        return true;
    }
    if (arg == "--size") {
        if (!args.value(arg, &text, error)) return false;
        if (!parseSize(text, &o->width, &o->height))
            return fail(error, "--size takes WIDTHxHEIGHT, each " + std::to_string(kMinSide) +
                                   " to " + std::to_string(kMaxSide) + " pixels, got \"" + text +
                                   "\"");
        return true;
    }
    // take() has already cut off an "=value" part, so "--foo=1" is reported as "--foo".
    if (arg.starts_with("-")) return fail(error, "unknown option " + std::string(arg));
    return fail(error, "unexpected argument \"" + std::string(arg) + "\"");
}

// Reads all arguments first and checks combinations afterwards, so the order they were given in
// does not matter. The first mistake stops the parsing.
bool parseOptions(ArgReader& args, Options* o, std::string* error) {
    while (!args.done()) {
        if (!parseOption(args, args.take(), o, error)) return false;
    }
    if (o->frames && o->seconds) return fail(error, "--frames and --seconds exclude each other");
    if (!o->script.empty() && (o->frames || o->seconds))
        return fail(error, std::string("--script decides how long the game runs; drop --") +
                               (o->frames ? "frames" : "seconds"));
    return true;
}

// Prints the message with a pointer to --help and hands back the status, so callers can return the
// call itself.
int usageError(std::ostream& err, const std::string& message) {
    err << "ridgefire: " << message << "\nTry 'ridgefire --help'.\n";
    return kExitUsage;
}

// The build list holds the game's scenes and the engine's test range: both sets of types.
void registerAllTypes(TypeRegistry& registry) {
    registerPlatformTypes(registry);
    registerTestRangeTypes(registry);
    game::registerTypes(registry);
}

// --- prefs dump ------------------------------------------------------------------------------

int prefsCommand(ArgReader& args, std::ostream& out, std::ostream& err) {
    // The word "prefs" has already been taken off by runRidgefire, so the reader starts at the
    // subcommand.
    if (args.done()) return usageError(err, "prefs needs a command: dump");
    std::string_view sub = args.take();
    if (sub != "dump") return usageError(err, "unknown prefs command \"" + std::string(sub) + "\"");
    std::string path;
    std::string error;
    while (!args.done()) {
        std::string_view arg = args.take();
        if (arg != "--prefs") {
            return usageError(err, "prefs dump takes only --prefs PATH, not " + std::string(arg));
        }
        if (!args.value(arg, &path, &error)) return usageError(err, error);
    }
    if (path.empty()) path = PrefsStore::defaultPath();
    // An in-memory store leaves nothing on disk to read, so the dump is empty and still a success.
    if (path == ":memory:") return kExitOk;
    // A snapshot never changes the file: a damaged one is reported, not moved aside or replaced.
    Log log;
    log.setEcho(false);
    std::unique_ptr<PrefsStore> store = PrefsStore::openSnapshot(path, log);
    // Warnings and worse are passed on before the null check below, so that a store that cannot be
    // opened still gets its reasons printed.
    for (const Log::Line& line : log.lines()) {
        if (line.level >= LogLevel::Warning) err << "ridgefire: " << line.text << "\n";
    }
    if (!store) return kExitBadData;
    out << formatPrefsDump(*store);
    return kExitOk;
}

// --- running the game ------------------------------------------------------------------------

int runScript(Engine& engine, const Options& o, std::ostream& out, std::ostream& err) {
    // A script's interstitials are closed as they open by a viewer who never waits (a frame
    // of the script's time each); a script that looks at the card keeps it with
    // "ads autoclose 0".
    AdNetwork::shared().settings().autoClose = kScriptViewerSeconds;
    ScenarioRunner runner(engine, out, err);
    game::addGameCommands(runner);
    Script script;
    // Parsing comes before the --scene load, so a script that does not parse ends the run without
    // loading anything.
    if (!runner.parseFile(o.script, &script)) return ScenarioRunner::kError;
    if (o.scene) {
        Outcome loaded = runner.loadScene(*o.scene);
        if (!loaded.ok()) {
            err << "ridgefire: --scene " << *o.scene << ": " << loaded.message << "\n";
            return ScenarioRunner::kError;
        }
    }
    return runner.run(script);
}

// Loads the starting scene and runs for the given frames, the given seconds or, in a window with
// neither, until something asks to quit. If the game quit by itself, its own exit code becomes the
// result.
int runPlain(Engine& engine, const Options& o, bool windowed, std::ostream& out,
             std::ostream& err) {
    World& world = engine.world();
    std::string scene = o.scene.value_or("0");
    std::string error;
    if (!world.scenes().load(scene, false, &error)) {
        err << "ridgefire: " << error << "\n";
        // This status also tells runGame to skip the screenshot.
        return kExitUsage;
    }
    // Frames and seconds cannot both be set here, as parseOptions refuses the pair.
    if (o.frames) {
        engine.runFrames(*o.frames);
    } else if (o.seconds || !windowed) {
        // A headless run with no length lands here too and gets kDefaultRunSeconds, about 600
        // frames at the default 60 per second; nobody could close it otherwise.
        engine.runSeconds(o.seconds.value_or(kDefaultRunSeconds));
    } else {
        while (!world.quitRequested()) engine.frame();
    }
    const Time& t = world.time();
    out << "ran " << t.frameCount() << " frames (" << t.unscaledTime() << " s) in scene \""
        << world.scenes().activeName() << "\"";
    if (world.quitRequested()) out << "; the game quit with status " << world.exitCode();
    out << "\n";
    return world.quitRequested() ? world.exitCode() : kExitOk;
}

// Windowed, every frame ends by handing the platform's events to the input and showing the
// frame; closing the window quits the game. The services are made here, before the first
// frame, since each adds frame hooks of its own when made.
void attachWindow(Engine& engine, std::unique_ptr<Window> window) {
    World& world = engine.world();
    // Fetched before `window` is moved into the renderer below. The move passes on ownership but
    // leaves the Window object where it is, so this pointer stays good while the renderer keeps
    // it.
    SDL_Window* sdlWindow = window->sdlWindow();
    InputSystem& input = world.service<InputSystem>();
    input.setScreenSize(window->windowWidth(), window->windowHeight());
    Device& device = world.service<Device>();
    device.setHeadless(false);
    device.setWindow(sdlWindow);
    world.service<AudioSystem>().setHeadless(false);
    world.service<UiSystem>().setHeadless(false);
    Renderer& renderer = world.service<Renderer>();
    renderer.setHeadless(false);
    renderer.attachWindow(std::move(window));
    // The hook captures references to the world and two of its services, so it may only run while
    // they exist.
    world.addService(FramePhase::EndOfFrame, [&world, &input, &renderer] {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            // Asked of the renderer for each event, since it owns the window now; without one, the
            // events still reach the input.
            Window* w = renderer.window();
            // Once a quit has been requested, closing the window does not request another, so a
            // status the game chose itself is not replaced by kExitOk.
            if (w && w->handleEvent(event) && !world.quitRequested()) world.requestQuit(kExitOk);
            feedSdlEvent(input, event);
        }
        // Drawn once the event queue is empty, so a resize or a close in this frame's events has
        // been handled first.
        renderer.renderFrame();
    });
}

// Headless, the screen is only a size: the input's, the device's and the UI's, which lays itself
// out for it and so for the pictures taken. Made here, before the first frame, as a window's
// services are.
void setHeadlessScreen(Engine& engine, int32_t width, int32_t height) {
    World& world = engine.world();
    // All three services get the same size; input positions and the UI layout would disagree if
    // one were left out.
    world.service<InputSystem>().setScreenSize(width, height);
    world.service<Device>().setHeadlessScreen(width, height);
    world.service<UiSystem>().setScreenSize(width, height);
}

// The last frame as a picture at the screen's size; false (with the reason on `err`) when none
// can be made.
bool writeScreenshot(Engine& engine, const std::string& path, std::ostream& err) {
    World& world = engine.world();
    Renderer& renderer = world.service<Renderer>();
    // Read from the UI and not from the options, so the picture has the size the UI was laid out
    // for.
    const Vec2 screen = world.service<UiSystem>().screenSize();
    if (renderer.screenshot(path, static_cast<int32_t>(screen.x), static_cast<int32_t>(screen.y)))
        return true;
    err << "ridgefire: --screenshot " << path << ": " << renderer.lastError() << "\n";
    return false;
}

// Sets up and plays one run. A window that cannot be opened is no failure: the reason is printed
// and the run goes on headless.
int runGame(const Options& o, std::ostream& out, std::ostream& err) {
    std::unique_ptr<Window> window;
    if (!o.headless) {
        std::string error;
        // The low quality stretches a smaller view over the window, which a multisampled
        // window cannot take.
        window = Window::open("Ridgefire", o.width, o.height, &error,
                              o.quality != RenderQuality::Low);
        if (!window) {
            err << "ridgefire: " << error << "; no display, so this run is headless\n";
        }
    }
    // Remembered now, because attachWindow takes the window over and leaves this pointer null.
    const bool windowed = window != nullptr;
    EngineConfig config;
    // Given the window actually opened, not the one asked for: with no display, a plain run gets
    // the virtual clock at 60 and a limited length.
    config.fps = clockFps({.windowed = windowed,
                           .script = !o.script.empty(),
                           .timed = o.frames || o.seconds,
                           .fps = o.fps});
    config.seed = o.seed;
    config.prefsPath = o.prefs;
    config.logFile = o.log;
    config.assetsDir = o.assets;
    config.headless = !windowed;
    Engine engine(config, registerAllTypes);
    game::GraphicsQualityPicker::applyAtStart(engine.world(), engine.prefs(), o.quality);
    game::crosspromo::addDesktopStandIn(engine.world().service<Bridge>());
    // A static flag that outlives the run, so it is written for both on and off.
    game::AutoPlayBot::engaged = o.autoplay;
    // With no window nobody can press an interstitial's close button: it closes itself once
    // its countdown is over.
    if (!windowed) {
        // With a countdown of 5 seconds, for example, an interstitial closes after 6. runScript
        // replaces this with its own much shorter delay, so it holds for plain runs only.
        AdNetworkSettings& ads = AdNetwork::shared().settings();
        ads.autoClose = ads.countdown + kHeadlessViewerExtraSeconds;
    }
    if (windowed) {
        attachWindow(engine, std::move(window));
    } else if (o.width != kDefaultWidth || o.height != kDefaultHeight) {
        // Reached only for a size other than the default; at 1280x720 the services keep the size
        // they start with.
        setHeadlessScreen(engine, o.width, o.height);
    }
    int code =
        o.script.empty() ? runPlain(engine, o, windowed, out, err) : runScript(engine, o, out, err);
    // A run that could not even start has no final state worth a picture.
    if (!o.screenshot.empty() && code != kExitUsage && !writeScreenshot(engine, o.screenshot, err))
        code = kExitUsage;
    // Device merely borrows the SDL window that the renderer's Window owns. Clearing the pointer
    // before the engine is destroyed means Device cannot reach a window that is already gone,
    // whichever service goes first.
    if (windowed) engine.world().service<Device>().setWindow(nullptr);
    return code;
}

}  // namespace

int clockFps(const ClockOptions& options) {
    // An explicit value wins everywhere, 0 included, so "--headless --fps 0" runs on the real
    // clock.
    if (options.fps) return static_cast<int>(*options.fps);
    // For example, a window with "--seconds 5" is timed and so gets 60, while the same window with
    // no length gets 0.
    const bool interactive = options.windowed && !options.script && !options.timed;
    return interactive ? 0 : static_cast<int>(kDefaultFps);
}

// Needs argc of at least 1, since the program's name is skipped without a check.
int runRidgefire(int argc, char** argv, std::ostream& out, std::ostream& err) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    // Recognised only as the first argument; after an option, "prefs" is reported as an unexpected
    // argument.
    if (!args.empty() && args[0] == "prefs") {
        ArgReader reader({args.begin() + 1, args.end()});
        return prefsCommand(reader, out, err);
    }
    ArgReader reader(std::move(args));
    Options o;
    std::string error;
    if (!parseOptions(reader, &o, &error)) return usageError(err, error);
    // Looked at only after the whole line has parsed, so "--help" beside a mistyped option is
    // still a usage error. When both are given, --help wins over --version.
    if (o.help) {
        out << kUsage;
        return kExitOk;
    }
    if (o.version) {
        out << "ridgefire " << RIDGEFIRE_VERSION << "\n";
        return kExitOk;
    }
    return runGame(o, out, err);
}

}  // namespace rf
