/*
 * Adds the script commands that check whether a clip was played since the runner's last mark. One
 * shared counter ties them together: the mark callback stores the audio system's play count in it,
 * and both commands read it when they run. The audio service is looked up at each use and may be
 * absent, in which case nothing counts as played.
 */
#include <memory>
#include <sstream>
#include <string>

#include "platform/audio/AudioSystem.h"
#include "platform/scenario/ScenarioRunner.h"
#include "platform/scenario/ServiceCommands.h"

namespace rf {
namespace {

// Sounds are looked at from the runner's mark on, as log lines are: the mark is the play
// count at that moment.
using SoundMark = std::shared_ptr<uint64_t>;

constexpr size_t kMaxNamedPlays = 8;

// What was played since the mark, for a failure message: "a, b, c" or "nothing".
std::string playedSince(const AudioSystem* audio, uint64_t mark) {
    std::string out;
    size_t named = 0;
    if (audio) {
        for (const SoundPlay& p : audio->recentPlays()) {
            if (p.sequence < mark) continue;
            // The post-increment lets eight names through; the ninth play finds `named` at 8, adds
            // the dots and ends the list.
            if (named++ == kMaxNamedPlays) {
                out += ", ...";
                break;
            }
            out += (out.empty() ? "" : ", ") + p.clip;
        }
    }
    return out.empty() ? "nothing" : out;
}

std::string describe(const SoundPlay& p) {
    std::ostringstream out;
    out << (p.source.empty() ? std::string("at a point") : "by " + p.source) << " at " << p.time
        << " s";
    return out.str();
}

ScriptCommand expectSoundCommand(bool present, const SoundMark& mark) {
    ScriptCommand c{present ? "expect-sound" : "expect-no-sound",
                    present ? "expect-sound CLIP" : "expect-no-sound CLIP",
                    1,
                    1,
                    false,
                    nullptr,
                    nullptr};
    // The shared pointer is captured, not its number, so each run sees the latest mark. Without an
    // audio system expect-sound fails and expect-no-sound succeeds.
    c.run = [present, mark](ScenarioRunner& r, const ScriptStep& s) {
        const std::string& clip = s.args[0].text;
        const AudioSystem* audio = r.world().findService<AudioSystem>();
        const SoundPlay* play = audio ? audio->findPlay(clip, *mark) : nullptr;
        if (present && !play) {
            return Outcome::failed("no sound \"" + clip + "\" played " + r.markDescription() +
                                   " (played: " + playedSince(audio, *mark) + ")");
        }
        if (!present && play) {
            return Outcome::failed("sound \"" + clip + "\" played " + r.markDescription() + " (" +
                                   describe(*play) + ")");
        }
        return Outcome::success();
    };
    return c;
}

}  // namespace

void addAudioCommands(ScenarioRunner& runner) {
    // Starting at 0 means that before the first mark no play is filtered out of the failure
    // message.
    auto mark = std::make_shared<uint64_t>(0);
    // `runner` is captured by reference, so this callback must not be called after the runner is
    // gone.
    runner.onMark([&runner, mark] {
        const AudioSystem* audio = runner.world().findService<AudioSystem>();
        *mark = audio ? audio->playCount() : 0;
    });
    runner.addCommand(expectSoundCommand(true, mark));
    runner.addCommand(expectSoundCommand(false, mark));
}

}  // namespace rf
