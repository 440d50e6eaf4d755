// Music, interface sounds and the settings popup: the two switches and what each gates, the
// one sound controller that survives scene loads, and the popup's buttons.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "../GameTestSupport.h"
#include "game/frontend/Constant.h"
#include "game/frontend/SettingsPopUp.h"
#include "game/frontend/SoundController.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Image.h"

namespace game::sound_test {
namespace {

using game_test::kClips;
using game_test::quietEngineConfig;
using game_test::registerAll;

// Runs a real engine on silent clips and checks sound behaviour from outside, through the stored
// preferences, the audio system's plays and voices, and the log. The base fixture owns the engine
// and resets the game's shared state around each test. One derived fixture loads scenes from a
// temporary folder to follow a single controller across loads, the other builds a settings popup
// by hand and presses its buttons. A button press changes a stored switch, the switch decides
// whether the controller's next request is heard, and the popup's pictures follow the stored
// value.
class SoundTest : public ::testing::Test {
protected:
    // The config is a parameter so that a derived fixture can point the engine at its own folder.
    // The engine is a member, so it is fully built before the reset in the body runs.
    explicit SoundTest(rf::EngineConfig config = quietEngineConfig())
        : engine_(std::move(config), registerAll) {
        game_test::resetSharedState();
    }
    // The body runs before the members are destroyed, so the shared state is reset while the
    // engine and its world still exist.
    ~SoundTest() override { game_test::resetSharedState(); }

    rf::World& world() { return engine_.world(); }
    rf::PrefsStore& prefs() { return engine_.prefs(); }
    rf::AudioSystem& audio() { return world().service<rf::AudioSystem>(); }
    size_t logLines(const std::string& text) { return engine_.log().countContaining(text); }
    // Counts lines at the given level or a more severe one, which relies on the log levels being
    // ordered by severity.
    size_t linesAtLeast(rf::LogLevel level) {
        size_t n = 0;
        for (const rf::Log::Line& line : engine_.log().lines()) n += line.level >= level ? 1 : 0;
        return n;
    }
    size_t plays(const char* clip) { return game_test::playsOf(world(), clip); }
    // Dereferences the controller's reference without a check, so it is for tests that leave
    // audioLoop set. A test that empties the field has to look at the audio system instead.
    rf::AudioSource& music(SoundController& s) { return *world().get(s.audioLoop); }

    // Takes the switches as a player sees them and writes them as they are stored, where 0 is on
    // and 1 is off. setSwitches(true, false) stores IsSoundOn = 0 and IsMusicOn = 1.
    void setSwitches(bool sound, bool music) {
        prefs().setInt("IsSoundOn", sound ? 0 : 1);
        prefs().setInt("IsMusicOn", music ? 0 : 1);
    }

    rf::Engine engine_;
};

// --- the switches ------------------------------------------------------------------------------

TEST_F(SoundTest, TheSwitchesAreStoredInvertedAndNothingStoredIsOn) {
    struct Case {
        const char* what;
        int32_t stored;  // -1: nothing stored
        bool on;
    };
    // Only 0 or a missing key counts as on. The 2 tells a test for "is 0" from a test for "is not
    // 1": the second would wrongly read it as on.
    for (const Case& c : {Case{"absent", -1, true}, Case{"0", 0, true}, Case{"1", 1, false},
                          Case{"any other value", 2, false}}) {
        SCOPED_TRACE(c.what);
        // Both keys go before each case, so the absent case has nothing stored wherever it stands
        // in the list.
        prefs().deleteAll();
        if (c.stored >= 0) {
            prefs().setInt("IsSoundOn", c.stored);
            prefs().setInt("IsMusicOn", c.stored);
        }
        EXPECT_EQ(Constant::IsSoundOn(prefs()), c.on);
        EXPECT_EQ(Constant::IsMusicOn(prefs()), c.on);
    }
    // Opposite values in the two keys show that each getter reads its own; the loop above, which
    // stores the same value in both, could not tell them apart.
    prefs().setInt("IsSoundOn", 1);
    prefs().setInt("IsMusicOn", 0);
    EXPECT_FALSE(Constant::IsSoundOn(prefs()));
    EXPECT_TRUE(Constant::IsMusicOn(prefs()));
}

TEST_F(SoundTest, TheLevelCounterStartsAtOneAndStopsAtTwentyTheStarsAddUp) {
    EXPECT_FALSE(prefs().hasKey("TotalLevelsUnlock"));
    // Reading has a side effect: the key is missing before this call, and afterwards the plain
    // getInt finds the 1 that was returned.
    EXPECT_EQ(Constant::GetTotalLevelsUnlock(prefs()), 1);
    EXPECT_EQ(prefs().getInt("TotalLevelsUnlock"), 1);
    Constant::SetTotalLevelsUnlock(prefs());
    EXPECT_EQ(Constant::GetTotalLevelsUnlock(prefs()), 2);
    // The setter takes no value and moves the counter up by one, as from 1 to 2 above. At 20 it
    // must leave the counter where it is.
    prefs().setInt("TotalLevelsUnlock", 20);
    Constant::SetTotalLevelsUnlock(prefs());
    EXPECT_EQ(Constant::GetTotalLevelsUnlock(prefs()), 20);

    EXPECT_EQ(Constant::GetTotalStars(prefs()), 0);
    // This setter adds to the total instead of replacing it, so 3 and then 4 give 7.
    Constant::SetTotalStars(prefs(), 3);
    Constant::SetTotalStars(prefs(), 4);
    EXPECT_EQ(Constant::GetTotalStars(prefs()), 7);
    EXPECT_FALSE(prefs().dirty()) << "written out at once";
    // Adding to a full total must stay at the maximum; a plain signed addition would overflow
    // here.
    prefs().setInt("TotalStars", std::numeric_limits<int32_t>::max());
    Constant::SetTotalStars(prefs(), 1);
    EXPECT_EQ(Constant::GetTotalStars(prefs()), std::numeric_limits<int32_t>::max());
}

// --- what each switch gates --------------------------------------------------------------------

// Every request under each combination of the switches: clicks and the reward follow the sound
// switch, the music and the four results sounds the music switch.
TEST_F(SoundTest, EachRequestPlaysOnlyUnderItsOwnSwitch) {
    enum class Gate { Sound, Music };
    struct Request {
        const char* operation;
        const char* clip;
        Gate gate;
    };
    const Request requests[] = {
        {"MenuMusicPlay", kClips.menuMusic, Gate::Music},
        {"InGamePlay", kClips.ingameMusic, Gate::Music},
        {"ButtonClickPlay", kClips.btnClickSound, Gate::Sound},
        {"PlayButtonClickPlay", kClips.playButtonClick, Gate::Sound},
        {"RewardSoundPlay", kClips.rewardSound, Gate::Sound},
        {"CashCountSound", kClips.cashCountSound, Gate::Music},
        {"CheckPointSound", kClips.checkPointSound, Gate::Music},
        {"GameOverSound", kClips.gameOverMusic, Gate::Music},
        {"GameComplete", kClips.gameComplete, Gate::Music},
    };
    // One controller serves all 36 requests, nine under each of four switch settings, so plays
    // pile up and each check compares with the count taken just before its request.
    SoundController& sound = game_test::addSoundController(world());
    for (const bool soundOn : {true, false}) {
        for (const bool musicOn : {true, false}) {
            setSwitches(soundOn, musicOn);
            for (const Request& r : requests) {
                SCOPED_TRACE(std::string(r.operation) + (soundOn ? " sound on" : " sound off") +
                             (musicOn ? ", music on" : ", music off"));
                const size_t before = plays(r.clip);
                // The operation is called by its name, and a name that does not resolve ends the
                // test here instead of passing as silence.
                ASSERT_TRUE(world().call(sound, r.operation, {}));
                // With sound off and music on, CashCountSound must add one play and
                // ButtonClickPlay none.
                const bool heard = r.gate == Gate::Sound ? soundOn : musicOn;
                EXPECT_EQ(plays(r.clip), before + (heard ? 1u : 0u));
            }
        }
    }
    // A request silenced by its switch is ordinary, so none of the 36 may leave a warning in the
    // log.
    EXPECT_EQ(linesAtLeast(rf::LogLevel::Warning), 0u);
}

TEST_F(SoundTest, MusicLoopsOnItsSourceAndOneShotsLayerWithoutLooping) {
    SoundController& sound = game_test::addSoundController(world());
    sound.MenuMusicPlay();
    const rf::SoundPlay* menu = audio().findPlay(kClips.menuMusic);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->loop);
    EXPECT_EQ(menu->source, "SoundController/Music:AudioSource");

    sound.ButtonClickPlay();
    sound.ButtonClickPlay();
    sound.GameComplete();
    const rf::SoundPlay* click = audio().findPlay(kClips.btnClickSound);
    ASSERT_NE(click, nullptr);
    EXPECT_FALSE(click->loop);
    EXPECT_EQ(click->source, "SoundController/Effects:AudioSource");
    EXPECT_FLOAT_EQ(click->volume, 1.0f);
    // One looping music voice, two clicks and the completion sound make 4, so the second click
    // neither cuts off the first nor replaces it.
    EXPECT_EQ(audio().voiceCount(), 4u) << "the music and three one-shots at once";

    // In-game music replaces the menu's; stopping leaves the one-shots alone.
    sound.InGamePlay();
    EXPECT_EQ(music(sound).clip, kClips.ingameMusic);
    // Besides passing the end of the music clip, this lets the three earlier one-shots run out.
    // The single voice expected at the end is then the game-over sound alone.
    engine_.runSeconds(25.0);
    EXPECT_TRUE(music(sound).isPlaying()) << "past its 20 s, it loops";
    sound.GameOverSound();
    sound.StopMusicPlay();
    EXPECT_FALSE(music(sound).isPlaying());
    EXPECT_EQ(audio().voiceCount(), 1u);
}

// The controller has to stop the music source before it looks at the switch. If it looked first
// and returned, the menu music started earlier would play on.
TEST_F(SoundTest, InGameMusicStopsTheMenuMusicEvenWithTheMusicSwitchedOff) {
    SoundController& sound = game_test::addSoundController(world());
    sound.MenuMusicPlay();
    setSwitches(true, false);
    sound.InGamePlay();
    EXPECT_FALSE(music(sound).isPlaying());
    EXPECT_EQ(plays(kClips.ingameMusic), 0u);
}

TEST_F(SoundTest, MissingSourcesAndClipsAreReportedOnceAndPlayNothing) {
    SoundController& sound = game_test::addSoundController(world());
    // The controller arrives fully wired, so the test takes away one source and one clip name.
    // Three rounds of requests must then log each gap once, not three times.
    sound.audioLoop = {};
    sound.btnClickSound.clear();
    for (int i = 0; i < 3; ++i) {
        sound.MenuMusicPlay();
        sound.ButtonClickPlay();
    }
    EXPECT_EQ(logLines("SoundController.audioLoop is not set"), 1u);
    EXPECT_EQ(logLines("SoundController.btnClickSound has no clip"), 1u);
    EXPECT_EQ(audio().playCount(), 0u);
    sound.RewardSoundPlay();
    EXPECT_EQ(plays(kClips.rewardSound), 1u) << "the rest still plays";
}

TEST_F(SoundTest, SettingAPreferenceByNameStoresItAsThePlayersChoice) {
    SoundController& sound = game_test::addSoundController(world());
    // The value is stored as given, with no inversion on the way, so passing 1 for IsMusicOn turns
    // the music off.
    sound.SetPlayerPrefValue("IsMusicOn", 1);
    EXPECT_EQ(prefs().getInt("IsMusicOn"), 1);
    EXPECT_FALSE(Constant::IsMusicOn(prefs()));
    sound.SetPlayerPrefValue("", 1);
    EXPECT_EQ(logLines("SetPlayerPrefValue: no key given"), 1u);
}

// --- one controller for the whole game ---------------------------------------------------------

// The start-up scene's controller and the copies the menu and the level carry: the copies go,
// the music the first one started plays on through the loads, and a first-frame search in
// the new scene finds the survivor, never the copy on its way out.
// A folder of scenes of its own, made before the engine that reads it.
struct SceneFolder {
    SceneFolder() {
        // The folder member is declared below, but members are built before the constructor body,
        // so it can be written to here.
        game_test::writeSilentClips(dir);
        // A search on the first frame, as the menu and the level make it.
        const rf::Json finder = {{"name", "Finder"}, {"components", {{{"type", "SettingsPopUp"}}}}};
        const rf::Json withCopy = {{"objects", {game_test::soundControllerObject(), finder}}};
        dir.write("scenes/build.json", R"({"scenes": ["Startup", "MainMenu", "Plain"]})");
        dir.write("scenes/Startup.json", withCopy.dump());
        dir.write("scenes/MainMenu.json", withCopy.dump());
        // This scene has a finder but no controller, so whatever its finder turns up must have
        // come from an earlier scene.
        dir.write("scenes/Plain.json", rf::Json{{"objects", {finder}}}.dump());
    }
    rf::test::TempDir dir{"rf-sound"};
};

// Bases are built in the order listed, so the folder and its scenes exist before SoundTest
// receives the path and starts the engine. They are destroyed in reverse, so the engine is gone
// before its folder. Swapping the two would read dir before it is built.
class SurvivorTest : private SceneFolder, public SoundTest {
protected:
    SurvivorTest() : SoundTest(quietEngineConfig(dir.str())) {}

    SoundController* survivor() { return world().get(SoundController::instance_); }
    // Returns what the popup's own search stored, not a fresh lookup, so it shows what a component
    // in the scene really got. A missing Finder gives null, which fails the comparison instead of
    // crashing.
    SoundController* found() {
        rf::Object* finder = world().findByPath("Finder");
        return finder ? world().get(finder->get<SettingsPopUp>()->soundController) : nullptr;
    }
    // A failed ASSERT leaves only this helper, and the calling test carries on. The single frame
    // lets the finder search while a new scene's copy has only just arrived.
    void load(const char* scene) {
        ASSERT_TRUE(world().scenes().load(scene));
        engine_.runFrames(1);
    }
};

TEST_F(SurvivorTest, ASecondScenesControllerLeavesTheFirstOnesMusicPlaying) {
    load("Startup");
    SoundController* first = survivor();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->object().keptAcrossLoads());
    EXPECT_EQ(found(), first);
    first->MenuMusicPlay();
    // Taken after the music starts. A copy that started or restarted any sound during the loads
    // would raise the count, even if music were still playing at the end.
    const uint64_t playsBefore = world().service<rf::AudioSystem>().playCount();

    // The plain scene in the middle shows that the controller outlives a scene without one, and
    // the second MainMenu brings one more copy to be turned away.
    for (const char* scene : {"MainMenu", "Plain", "MainMenu"}) {
        SCOPED_TRACE(scene);
        load(scene);
        EXPECT_EQ(survivor(), first);
        EXPECT_EQ(found(), first);
        engine_.runFrames(1);
        EXPECT_EQ(world().findAll<SoundController>().size(), 1u);
        EXPECT_TRUE(world().get(first->audioLoop)->isPlaying());
        EXPECT_EQ(world().service<rf::AudioSystem>().playCount(), playsBefore) << "no restart";
    }
}

// The first controller to appear wins, whichever scene it comes from: here the menu's stays and
// the start-up scene's copy goes.
TEST_F(SurvivorTest, AControllerInTheFirstSceneLoadedAnywhereBecomesTheSurvivor) {
    load("MainMenu");  // started straight in the menu (or the level) there is sound all the same
    ASSERT_NE(survivor(), nullptr);
    EXPECT_EQ(found(), survivor());
    load("Startup");
    EXPECT_EQ(world().findAll<SoundController>().size(), 1u);
}

// --- the settings popup ------------------------------------------------------------------------

class PopupTest : public SoundTest {
protected:
    // The popup as the menu holds it, shown: a sound controller somewhere in the scene.
    void open(bool withSound = true) {
        if (withSound) sound = &game_test::addSoundController(world());
        rf::Object& root = world().createObject("Settings");
        // The popup stays inactive while its pictures and images are filled in, so that it first
        // comes up complete. The sound controller is made before that, ready for the popup's
        // search.
        root.setActive(false);
        soundImage = &world().createObject("Sound", &root).add<rf::Image>();
        musicImage = &world().createObject("Music", &root).add<rf::Image>();
        popup = &root.add<SettingsPopUp>();
        // The order matters: entries 0 and 1 are sound on and off, entries 2 and 3 music on and
        // off.
        popup->btnImgList = {"sound on", "sound off", "music on", "music off"};
        popup->soundImg = world().refTo(*soundImage);
        popup->musicImg = world().refTo(*musicImage);
        root.setActive(true);
        engine_.runFrames(1);
    }

    // These point at things the world owns. Clearing the world leaves them dangling until open()
    // runs again, and sound stays null when the popup is opened without a controller.
    SoundController* sound = nullptr;
    SettingsPopUp* popup = nullptr;
    rf::Image* soundImage = nullptr;
    rf::Image* musicImage = nullptr;
};

TEST_F(PopupTest, ItShowsTheStoredSwitchesWhenItOpens) {
    struct Case {
        bool sound;
        bool music;
    };
    for (const Case& c : {Case{true, true}, Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(std::to_string(c.sound) + std::to_string(c.music));
        // Each case needs a new world, or the last popup and controller would still be there. The
        // switches are written before open() because the popup reads them as it comes up.
        world().clear();
        game_test::resetSharedState();
        setSwitches(c.sound, c.music);
        open();
        EXPECT_EQ(popup->soundController, world().refTo(*sound));
        EXPECT_EQ(soundImage->sprite, c.sound ? "sound on" : "sound off");
        EXPECT_EQ(musicImage->sprite, c.music ? "music on" : "music off");
    }
}

TEST_F(PopupTest, TheSoundSwitchFlipsTheStoredValueAndClicksOnlyWhenTurnedOn) {
    open();
    EXPECT_FALSE(prefs().hasKey("IsSoundOn"));
    // The missing key counts as on, so the first press stores 1 and the second stores 0. The click
    // is requested after the new value is stored, so switching off is silent and switching on is
    // heard. The logged word is the opposite of the state the press leaves behind.
    popup->SoundBtnClick();
    EXPECT_EQ(prefs().getInt("IsSoundOn"), 1);
    EXPECT_EQ(logLines("sound == True"), 1u);
    EXPECT_EQ(plays(kClips.btnClickSound), 0u) << "switched off: silent";
    EXPECT_EQ(soundImage->sprite, "sound off");

    popup->SoundBtnClick();
    EXPECT_EQ(prefs().getInt("IsSoundOn"), 0);
    EXPECT_EQ(logLines("sound == False"), 1u);
    EXPECT_EQ(plays(kClips.btnClickSound), 1u);
    EXPECT_EQ(soundImage->sprite, "sound on");
    EXPECT_EQ(musicImage->sprite, "music on");
}

TEST_F(PopupTest, TheMusicSwitchStopsAndRestartsTheMenuMusic) {
    open();
    // In-game music is playing first, so that the last checks can tell a restart with the menu
    // clip from a return to the earlier one.
    sound->InGamePlay();
    popup->MusicBtnClick();
    EXPECT_EQ(prefs().getInt("IsMusicOn"), 1);
    EXPECT_FALSE(music(*sound).isPlaying());
    EXPECT_EQ(musicImage->sprite, "music off");
    EXPECT_EQ(plays(kClips.btnClickSound), 1u) << "the click follows the sound switch";

    popup->MusicBtnClick();
    EXPECT_EQ(prefs().getInt("IsMusicOn"), 0);
    EXPECT_TRUE(music(*sound).isPlaying());
    EXPECT_EQ(music(*sound).clip, kClips.menuMusic) << "whichever scene is showing";
    EXPECT_EQ(musicImage->sprite, "music on");
    EXPECT_EQ(soundImage->sprite, "sound on");
}

TEST_F(PopupTest, ClosingClicksAndHidesThePopup) {
    open();
    popup->CloseBtnClick();
    // Closing only deactivates the object, so the popup pointer can still be used here.
    EXPECT_FALSE(popup->object().activeSelf());
    EXPECT_EQ(plays(kClips.btnClickSound), 1u);
}

TEST_F(PopupTest, WithoutASoundControllerTheSwitchesStillWork) {
    // With no controller to find, each handler has to skip its sound and still store the switch,
    // change the picture or hide the popup. Only errors are ruled out below.
    open(false);
    popup->MusicBtnClick();
    popup->SoundBtnClick();
    popup->CloseBtnClick();
    EXPECT_EQ(prefs().getInt("IsMusicOn"), 1);
    EXPECT_EQ(prefs().getInt("IsSoundOn"), 1);
    EXPECT_EQ(musicImage->sprite, "music off");
    EXPECT_FALSE(popup->object().activeSelf());
    EXPECT_EQ(linesAtLeast(rf::LogLevel::Error), 0u);
}

TEST_F(PopupTest, ShortPictureListsAndMissingImagesAreReportedOnce) {
    open();
    // Cutting four entries to two keeps the sound pair. The refresh and the press that follow both
    // meet the short list, yet only one line may be logged.
    popup->btnImgList.resize(2);  // the music pictures left out
    popup->UI_Update();
    popup->MusicBtnClick();
    EXPECT_EQ(logLines("SettingsPopUp.btnImgList holds 2 pictures, not 4"), 1u);
    EXPECT_EQ(soundImage->sprite, "sound on") << "what there is still shows";
    popup->musicImg = {};
    popup->UI_Update();
    popup->SoundBtnClick();
    EXPECT_EQ(logLines("SettingsPopUp.musicImg is not set"), 1u);
    // This 1 comes from the music press made while the list was short, and the sound value below
    // from the press made without a music image.
    EXPECT_EQ(prefs().getInt("IsMusicOn"), 1) << "the switches themselves still work";
    EXPECT_EQ(prefs().getInt("IsSoundOn"), 1);
}

}  // namespace
}  // namespace game::sound_test
