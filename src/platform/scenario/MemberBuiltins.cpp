/*
 * Holds the tables of built-in members that a script can reach by name on an object, on the clock
 * and on the scene. A row pairs a name with a getter that returns JSON and, for objects and the
 * clock, a setter that is null when the member is read-only. Setters pass the JSON through setAs,
 * which gives the inner lambda a typed value, and the lambda's Outcome reports success or a
 * refused value. The spans at the end make the tables available outside this file's unnamed
 * namespace.
 */
#include <span>

#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/scenario/MemberPathInternal.h"

namespace rf {

using namespace member_internal;

namespace {

// The array order x, y, z has to agree with the "xyz" given in the vector rows below.
Json vecJson(Vec3 v) {
    return tidyFloats(Json::array({v.x, v.y, v.z}));
}

// The last two fields of a row are the component letters, empty unless the value is a vector, and
// a flag that is true just for the two rotations, whose values are Euler angles in degrees. The
// inner lambdas capture by reference, so they must finish within the setter's own call.
const ObjectMemberDef kObjectMemberTable[] = {
    {"name", [](const Object& o) { return Json(o.name()); },
     [](World& w, Object& o, const Json& v) {
         return setAs<std::string>(w, v, [&](const std::string& s) {
             o.setName(s);
             return Outcome::success();
         });
     },
     "", false},
    {"active", [](const Object& o) { return Json(o.activeSelf()); },
     [](World& w, Object& o, const Json& v) {
         return setAs<bool>(w, v, [&](bool b) {
             // The write goes through the World, while the read gives the object's own flag. The
             // state that takes the hierarchy into account is activeInTree, which has no setter.
             w.setActive(o, b);
             return Outcome::success();
         });
     },
     "", false},
    {"activeInTree", [](const Object& o) { return Json(o.activeInHierarchy()); }, nullptr, "",
     false},
    {"tag", [](const Object& o) { return Json(o.tag()); },
     [](World& w, Object& o, const Json& v) {
         return setAs<std::string>(w, v, [&](const std::string& s) {
             o.setTag(s);
             return Outcome::success();
         });
     },
     "", false},
    {"layer", [](const Object& o) { return Json(o.layer()); },
     [](World& w, Object& o, const Json& v) {
         return setAs<int32_t>(w, v, [&](int32_t layer) {
             // Tested before the object is touched, so a refused value leaves the old layer in
             // place: 0 and 31 are accepted, -1 and 32 are errors.
             if (layer < 0 || layer > 31) return Outcome::error("layers run from 0 to 31");
             o.setLayer(layer);
             return Outcome::success();
         });
     },
     "", false},
    {"path", [](const Object& o) { return Json(o.path()); }, nullptr, "", false},
    {"position", [](const Object& o) { return vecJson(o.position()); },
     [](World& w, Object& o, const Json& v) {
         return setAs<Vec3>(w, v, [&](Vec3 p) {
             o.setPosition(p);
             return Outcome::success();
         });
     },
     "xyz", false},
    {"localPosition", [](const Object& o) { return vecJson(o.localPosition()); },
     [](World& w, Object& o, const Json& v) {
         return setAs<Vec3>(w, v, [&](Vec3 p) {
             o.setLocalPosition(p);
             return Outcome::success();
         });
     },
     "xyz", false},
    {"rotation", [](const Object& o) { return vecJson(o.eulerAngles()); },
     [](World& w, Object& o, const Json& v) {
         return setAs<Vec3>(w, v, [&](Vec3 degrees) {
             o.setEulerAngles(degrees);
             return Outcome::success();
         });
     },
     "xyz", true},
    {"localRotation", [](const Object& o) { return vecJson(o.localEulerAngles()); },
     [](World& w, Object& o, const Json& v) {
         return setAs<Vec3>(w, v, [&](Vec3 degrees) {
             o.setLocalEulerAngles(degrees);
             return Outcome::success();
         });
     },
     "xyz", true},
    {"localScale", [](const Object& o) { return vecJson(o.localScale()); },
     [](World& w, Object& o, const Json& v) {
         return setAs<Vec3>(w, v, [&](Vec3 s) {
             o.setLocalScale(s);
             return Outcome::success();
         });
     },
     "xyz", false},
    {"children", [](const Object& o) { return Json(static_cast<int64_t>(o.childCount())); },
     nullptr, "", false},
};

// These getters read the clock alone, but the setters take the World and reach the clock through
// it. Only `scale` and `fixedDeltaTime` can be written.
const TimeMemberDef kTimeMemberTable[] = {
    // A script sets the normal speed: the game's pause and slow motion still win over it.
    {"scale", [](const Time& t) { return tidyFloats(t.timeScale()); },
     [](World& w, const Json& v) {
         return setAs<float>(w, v, [&](float scale) {
             // The clock judges the value itself, and its false becomes the script's error. The
             // getter reads the scale in force, so a script may read back something other than
             // what it has just set while another owner's request wins.
             if (!w.time().requestScale(TimeOwner::Normal, scale))
                 return Outcome::error("the time scale is a finite number of at least 0");
             return Outcome::success();
         });
     }},
    {"time", [](const Time& t) { return Json(t.time()); }, nullptr},
    {"unscaledTime", [](const Time& t) { return Json(t.unscaledTime()); }, nullptr},
    {"realTime", [](const Time& t) { return Json(t.realtimeSinceStartup()); }, nullptr},
    {"frame", [](const Time& t) { return Json(t.frameCount()); }, nullptr},
    {"deltaTime", [](const Time& t) { return tidyFloats(t.deltaTime()); }, nullptr},
    {"unscaledDeltaTime", [](const Time& t) { return tidyFloats(t.unscaledDeltaTime()); }, nullptr},
    {"fixedDeltaTime", [](const Time& t) { return tidyFloats(t.fixedDeltaTime()); },
     [](World& w, const Json& v) {
         return setAs<float>(w, v, [&](float step) {
             // A step of 0 is an error here, unlike a scale of 0, which stops the clock's scaled
             // time but is a valid request.
             if (!w.time().setFixedDeltaTime(step))
                 return Outcome::error("the fixed step is a finite number above 0");
             return Outcome::success();
         });
     }},
    {"fixedTime", [](const Time& t) { return Json(t.fixedTime()); }, nullptr},
};

// Scene rows have no setter field at all, so this route can only read the scene's state.
const SceneMemberDef kSceneMemberTable[] = {
    {"name", [](const World& w) { return Json(w.scenes().activeName()); }},
    {"index", [](const World& w) { return Json(w.scenes().activeIndex()); }},
    {"loading", [](const World& w) { return Json(w.scenes().loading()); }},
};

}  // namespace

namespace member_internal {

// The spans take their lengths from the arrays, so a new row is included without a count to
// update. They point at the tables without copying them, which holds because the tables are static
// and live as long as the program.
const std::span<const ObjectMemberDef> kObjectMembers = kObjectMemberTable;
const std::span<const TimeMemberDef> kTimeMembers = kTimeMemberTable;
const std::span<const SceneMemberDef> kSceneMembers = kSceneMemberTable;

}  // namespace member_internal

}  // namespace rf
