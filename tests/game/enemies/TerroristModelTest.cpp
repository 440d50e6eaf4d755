// The terrorist models and the terrorist animator agree: every state finds its clip (and the
// second death its take) in every model, the clip as long as the state, and every joint the
// mesh is skinned to is one the clips move.
#include <gtest/gtest.h>

#include <string>

#include "platform/animation/AnimatorController.h"
#include "platform/animation/Rig.h"
#include "platform/render/GltfMesh.h"

namespace {

const std::string kAssets = RIDGEFIRE_ASSETS_DIR;

TEST(TerroristModels, EveryStatePlaysAClipOfItsLengthInEveryVariant) {
    std::string error;
    const auto controller =
        rf::AnimatorController::loadFile(kAssets + "/animators/Terrorist.json", &error);
    ASSERT_TRUE(controller) << error;
    for (const char* file : {"terrorist_a.glb", "terrorist_b.glb", "terrorist_c.glb"}) {
        SCOPED_TRACE(file);
        const std::string path = kAssets + "/models/" + file;
        rf::Rig rig;
        ASSERT_TRUE(rf::loadRig(path, &rig, &error)) << error;
        for (const rf::AnimatorState& s : controller->layers()[0].states) {
            SCOPED_TRACE(s.name);
            const int32_t clip = rig.findTake(s.clip, 0);
            ASSERT_GE(clip, 0) << "no clip " << s.clip;
            EXPECT_NEAR(rig.clips[static_cast<size_t>(clip)].duration, s.length, 1.0f / 30);
        }
        EXPECT_NE(rig.findTake("Dead", 1), rig.findTake("Dead", 0)) << "one death only";

        rf::MeshData mesh;
        ASSERT_TRUE(rf::loadGltfMesh(path, &mesh, &error)) << error;
        ASSERT_TRUE(mesh.skinned());
        for (const std::string& joint : mesh.jointNames)
            EXPECT_GE(rig.skeleton.find(joint), 0) << joint;
        for (const char* zone : {"Hips", "Head"}) EXPECT_GE(rig.skeleton.find(zone), 0) << zone;
    }
}

}  // namespace
