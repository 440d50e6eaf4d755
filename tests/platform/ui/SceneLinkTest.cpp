// Going to another scene by build index: from a button's click, or by itself after a delay.
#include "platform/ui/SceneLink.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "UiFixture.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "support/TempDir.h"

namespace rf::test {
namespace {

// Three one-object scenes, "First", "Second" and "Third", at build indices 0, 1 and 2.
class SceneLinkTest : public UiFixture {
protected:
    // The order matters: the scene files and build list have to be written and the assets
    // directory set before loadBuildList reads them.
    SceneLinkTest() {
        dir.write("scenes/build.json", R"({"scenes": ["First", "Second", "Third"]})");
        for (const std::string name : {"First", "Second", "Third"}) {
            dir.write("scenes/" + name + ".json",
                      R"({"name": ")" + name + R"(", "objects": [{"name": "Marker"}]})");
        }
        world->scenes().setAssetsDir(dir.str());
        std::string error;
        EXPECT_TRUE(world->scenes().loadBuildList(&error)) << error;
    }

    // Returns the link before any frame has run, so a test can still set loadOnStart and delay in
    // time.
    SceneLink& link(int32_t buildIndex) {
        SceneLink& l = world->createObject("Link").add<SceneLink>();
        l.buildIndex = buildIndex;
        return l;
    }

    std::string active() const { return world->scenes().activeName(); }

    TempDir dir{"rf-scenelink"};
};

TEST_F(SceneLinkTest, AClickLoadsTheSceneAtItsIndex) {
    Image& face = add<Image>(*canvasObject, "Play", {}, {200, 80});
    face.raycastTarget = true;
    Button& button = face.object().add<Button>();
    SceneLink& play = face.object().add<SceneLink>();
    play.buildIndex = 2;
    // The click reaches the link by name: it calls "Load" on the same object that carries the
    // button.
    button.onClick = {{face.object().ref(), "Load", nullptr}};
    frame();

    EXPECT_TRUE(ui->click(face.object()));
    frame();
    EXPECT_EQ(active(), "Third");
}

// The checks bracket the 0.5 s delay: 20 frames must fall short of it and 35 must pass it, so the
// counts depend on the fixture's frame time.
TEST_F(SceneLinkTest, OnStartItWaitsItsDelayInRealTimeThenLoadsOnce) {
    SceneLink& next = link(1);
    next.loadOnStart = true;
    next.delay = 0.5f;
    world->time().requestScale(rf::TimeOwner::Pause, 0.0f);  // a stopped clock does not hold it
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_NE(active(), "Second");
    for (int i = 0; i < 15; ++i) frame();
    EXPECT_EQ(active(), "Second");
}

TEST_F(SceneLinkTest, WithoutLoadOnStartItWaitsForACall) {
    link(1);
    // Well past the 35 frames that suffice for a link that does load on start.
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_NE(active(), "Second");
}

TEST_F(SceneLinkTest, ASecondCallWhileLoadingIsIgnored) {
    SceneLink& first = link(1);
    first.Load();
    first.Load();
    // Load only marks the link as loading; the active scene changes during the next frame.
    EXPECT_TRUE(first.loading);
    frame();
    EXPECT_EQ(active(), "Second");
}

TEST_F(SceneLinkTest, AnIndexOutsideTheBuildListIsReportedWithTheObject) {
    // With three scenes the valid indices are 0 to 2, so 3 is the first one past the end and -1
    // lies just below the start.
    for (int32_t bad : {3, -1}) {
        SCOPED_TRACE(bad);
        SceneLink& broken = link(bad);
        broken.Load();
        EXPECT_FALSE(broken.loading);
        // The message includes the index, so each pass counts its own report and not the one from
        // the pass before.
        EXPECT_EQ(log.countContaining("SceneLink on \"Link\": buildIndex " + std::to_string(bad) +
                                      " is not in the build list (it has 3 scenes)"),
                  1u);
    }
}

}  // namespace
}  // namespace rf::test
