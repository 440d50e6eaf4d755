// A small HUD world for the indicator tests: a 1280x720 screen, a pixel-for-pixel canvas with
// the display on a child object, and a camera at the origin looking down +Z.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/animation/AnimationTypes.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/engine/Presentation.h"
#include "platform/indicators/IndicatorArrow.h"
#include "platform/indicators/IndicatorTypes.h"
#include "platform/indicators/OffscreenIndicators.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"
#include "support/TestWorld.h"

namespace rf {

// Failure messages print points; found by argument lookup, so it lives beside Vec2.
inline std::ostream& operator<<(std::ostream& os, Vec2 v) {
    return os << "(" << v.x << ", " << v.y << ")";
}

}  // namespace rf

namespace rf::test {

inline constexpr Color kEnemyRed{1.0f, 0.1f, 0.1f, 1.0f};
inline constexpr Color kPickupGreen{0.1f, 1.0f, 0.2f, 1.0f};
inline constexpr float kMargin = 48.0f;
inline constexpr Vec2 kScreen{1280.0f, 720.0f};

// The three widgets of one pooled marker.
struct MarkerWidgets {
    Image* marker = nullptr;
    IndicatorArrow* arrow = nullptr;
    Text* label = nullptr;
};

inline bool near(Vec2 a, Vec2 b, float eps = 0.05f) {
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps;
}

// Difference of two angles in degrees, folded into -180..180.
inline float angleBetween(float a, float b) {
    float d = std::fmod(a - b, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

// The engine registers the indicators before the UI types; so do we, to be sure the arrow still
// ends up a widget.
inline void registerIndicatorTestTypes(TypeRegistry& registry) {
    registerAnimationTypes(registry);
    registerRenderTypes(registry);
    registerIndicatorTypes(registry);
    registerUiTypes(registry);
}

class IndicatorWorld : public WorldFixture {
protected:
    IndicatorWorld() : WorldFixture(registerIndicatorTestTypes) {
        addUiPresentation(*world);  // laid out and drawn before rendering, as the engine has it
        ui = &world->service<UiSystem>();
        ui->setScreenSize(static_cast<int32_t>(kScreen.x), static_cast<int32_t>(kScreen.y));
        canvasObject = &world->createObject("Canvas");
        canvas = &canvasObject->add<Canvas>();
        hud = &world->createObject("Hud", canvasObject);
        indicators = &hud->add<OffscreenIndicators>();
        indicators->edgeMargin = kMargin;
        indicators->styles = {style(kEnemyRed), style(kPickupGreen)};
        eye = &world->createObject("Camera");
        camera = &eye->add<Camera>();
    }

    static IndicatorStyle style(Color color) {
        IndicatorStyle s;
        s.color = color;
        s.size = 32.0f;
        s.arrowSize = 20.0f;
        return s;
    }

    Object& target(const std::string& name, Vec3 at) {
        Object& o = world->createObject(name);
        o.setPosition(at);
        return o;
    }

    Object& registered(const std::string& name, Vec3 at, int32_t styleIndex = 0) {
        Object& o = target(name, at);
        EXPECT_TRUE(indicators->registerTarget(o.ref(), styleIndex));
        return o;
    }

    void frame() { world->runFrame(1.0 / 60.0); }

    Placement placed(const Object& o) const {
        std::optional<Placement> p = indicators->placementOf(o.ref());
        EXPECT_TRUE(p.has_value()) << o.name() << " is not registered";
        return p.value_or(Placement{});
    }

    // Every marker the pool holds, in pool (child) order.
    std::vector<MarkerWidgets> pool() const {
        std::vector<MarkerWidgets> out;
        for (size_t i = 0; i < hud->childCount(); ++i) {
            const Object* o = hud->child(i);
            out.push_back({o->get<Image>(), o->get<IndicatorArrow>(), o->get<Text>()});
        }
        return out;
    }

    // The markers drawn this frame.
    std::vector<MarkerWidgets> shown() const {
        std::vector<MarkerWidgets> out;
        for (const MarkerWidgets& m : pool()) {
            if (m.marker && m.marker->isActiveAndEnabled()) out.push_back(m);
        }
        return out;
    }

    UiSystem* ui = nullptr;
    Object* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    Object* hud = nullptr;
    OffscreenIndicators* indicators = nullptr;
    Object* eye = nullptr;
    Camera* camera = nullptr;
};

}  // namespace rf::test
