/*
 * Draws a picture in a rectangle: whole, cut into nine parts with fixed borders, or partly filled
 * along an axis or around the centre. The picture comes either from code through showPicture or
 * from the sprite name, and picture() resolves the two into image_. Painting is const and reads
 * image_ as it stands, so prepare has to run before paint once the source has changed. From there
 * paint draws the letterbox bars, combines the colours and picks one of the drawing paths.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/World.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiSystem.h"

namespace rf {
namespace {

Color times(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Picture coordinates (v down) of a point in `rect`.
Vec2 uvAt(const UiRect& rect, Vec2 p) {
    // An empty side divides by 1 instead of 0. The rect has y up and the picture has v down, so
    // the top left corner maps to (0, 0) and the bottom left to (0, 1).
    const float w = rect.width() > 0.0f ? rect.width() : 1.0f;
    const float h = rect.height() > 0.0f ? rect.height() : 1.0f;
    return {(p.x - rect.min.x) / w, 1.0f - (p.y - rect.min.y) / h};
}

// Where a ray from the centre at `degrees` leaves the rect.
Vec2 edgePoint(const UiRect& rect, float degrees) {
    const Vec2 c = rect.center();
    const float hw = rect.width() * 0.5f;
    const float hh = rect.height() * 0.5f;
    const float dx = std::cos(degrees * kDegToRad);
    const float dy = std::sin(degrees * kDegToRad);
    // The nearer of the two sides wins. In a 200 by 100 rect at 45 degrees the side is about 141
    // away and the top about 71, so the ray leaves at 50 right and 50 up from the centre. A
    // direction almost parallel to a side skips that division; the two components cannot both be
    // tiny, so t does get set.
    float t = 1e30f;
    if (std::fabs(dx) > 1e-6f) t = std::min(t, hw / std::fabs(dx));
    if (std::fabs(dy) > 1e-6f) t = std::min(t, hh / std::fabs(dy));
    return {c.x + dx * t, c.y + dy * t};
}

}  // namespace

void Image::describe(TypeBuilder<Image>& t) {
    t.base<Widget>()
        .field("sprite", &Image::sprite)
        .field("color", &Image::color)
        .field("slice", &Image::slice)
        .field("preserveAspect", &Image::preserveAspect)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .field("fill", &Image::fill)
        .field("letterbox", &Image::letterbox)
        .state("spritePicture", &Image::shownName_)
        .state("spritePixelsPerUnit", &Image::pixelsPerUnit_)
        .state("spritePivot", &Image::pivot_)
        .op("setNativeSize", &Image::setNativeSize);
}

void Image::showPicture(std::shared_ptr<const ImageData> picture, Vec2 origin, float unitPixels) {
    // Holding the shared pointer keeps the picture alive while image_ points into it. A null
    // picture hands control back to the sprite name.
    shown_ = std::move(picture);
    shownName_ = shown_ ? shown_->name : std::string();
    pivot_ = origin;
    pixelsPerUnit_ = unitPixels;
    // Forces the sprite to be looked up again if shown_ is now empty, since image_ may still refer
    // to the earlier picture.
    loaded_ = false;
}

const ImageData* Image::picture(UiSystem& ui) {
    // A picture set by code takes precedence over the sprite name.
    if (shown_) {
        image_ = shown_.get();
        return image_;
    }
    // A null result is remembered as well, so a sprite without a picture is not asked for again
    // until its name changes or showPicture is called.
    if (!loaded_ || loadedSprite_ != sprite) {
        image_ = ui.image(sprite);
        loadedSprite_ = sprite;
        loaded_ = true;
    }
    return image_;
}

bool Image::setNativeSize() {
    const ImageData* p = picture(world().service<UiSystem>());
    if (!p) return false;
    UiRect parent;
    const Object* up = object().parent();
    UiSystem& ui = world().service<UiSystem>();
    // With no parent, or one without a rect, the size is set against an empty rect.
    if (!up || !ui.rectOf(*up, &parent)) parent = {};
    setSize({static_cast<float>(p->width), static_cast<float>(p->height)}, parent,
            ui.scaleOf(object()));
    return true;
}

void Image::prepare(UiSystem& ui, const UiRect& rect, const UiPaintState& state) {
    (void)rect, (void)state;
    // Clamps the field itself, so code reading fill afterwards sees a value from 0 to 1.
    fill = clamp01(fill);
    picture(ui);
}

UiRect Image::drawRect(const UiRect& rect) const {
    // Without a usable picture there is no aspect to keep, and a zero height must not reach the
    // division.
    if (!preserveAspect || !image_ || image_->width <= 0 || image_->height <= 0) return rect;
    const float aspect = static_cast<float>(image_->width) / static_cast<float>(image_->height);
    Vec2 size = rect.size();
    // A 200 by 100 picture has aspect 2. In a 300 by 100 rect the width is cut to 200 and the
    // result centred, leaving 50 on each side.
    if (size.x > size.y * aspect) {
        size.x = size.y * aspect;
    } else {
        size.y = size.x / aspect;
    }
    const Vec2 c = rect.center();
    return {c - size * 0.5f, c + size * 0.5f};
}

void Image::paintLetterbox(UiPainter& painter, const UiRect& rect,
                           const UiPaintState& state) const {
    // Unless the aspect is preserved the picture covers the whole rect and there is nothing to
    // fill beside it.
    if (letterbox.a <= 0.0f || !preserveAspect) return;
    const UiRect r = drawRect(rect);
    Color c = letterbox;
    c.a *= state.alpha;
    // Either side bars or top and bottom bars; an empty one is skipped.
    const UiRect bars[4] = {{rect.min, {r.min.x, rect.max.y}},
                            {{r.max.x, rect.min.y}, rect.max},
                            {{r.min.x, rect.min.y}, {r.max.x, r.min.y}},
                            {{r.min.x, r.max.y}, {r.max.x, rect.max.y}}};
    for (const UiRect& bar : bars) {
        if (bar.width() > 0.0f && bar.height() > 0.0f)
            painter.quad(nullptr, bar, {0.0f, 0.0f}, {1.0f, 1.0f}, c);
    }
}

void Image::paint(UiPainter& painter, const UiRect& rect, const UiPaintState& state) const {
    // Drawn before the fill tests, so the bars appear even when fill is 0. They take the state's
    // alpha but not tint_.
    paintLetterbox(painter, rect, state);
    Color c = times(color, tint_);
    c.a *= state.alpha;
    const UiRect r = drawRect(rect);
    const float f = clamp01(fill);
    // A horizontal fill of a sliced picture shortens the rect and slices it anew, so the borders
    // stay whole at both ends instead of being cut off. Vertical and radial fills go on below and
    // use the picture without its borders.
    if (sliced() && (fillMethod == FillMethod::None || fillMethod == FillMethod::Horizontal)) {
        UiRect part = r;
        if (fillMethod == FillMethod::Horizontal && f < 1.0f) {
            if (f <= 0.0f) return;
            if (fillOrigin == 1) {
                part.min.x = r.max.x - r.width() * f;
            } else {
                part.max.x = r.min.x + r.width() * f;
            }
        }
        paintSliced(painter, part, state.scale, c);
        return;
    }
    if (fillMethod == FillMethod::None || f >= 1.0f) {
        painter.quad(image_, r, {0.0f, 0.0f}, {1.0f, 1.0f}, c);
        return;
    }
    if (f <= 0.0f) return;
    switch (fillMethod) {
        case FillMethod::Horizontal: {
            UiRect part = r;
            Vec2 uv0{0.0f, 0.0f}, uv1{1.0f, 1.0f};
            // The picture coordinates are cut along with the rect, so the fill uncovers the
            // picture rather than squeezing it. With fill 0.25 and origin 1, the right quarter is
            // drawn with u from 0.75 to 1.
            if (fillOrigin == 1) {
                part.min.x = r.max.x - r.width() * f;
                uv0.x = 1.0f - f;
            } else {
                part.max.x = r.min.x + r.width() * f;
                uv1.x = f;
            }
            painter.quad(image_, part, uv0, uv1, c);
            return;
        }
        case FillMethod::Vertical: {
            UiRect part = r;
            Vec2 uv0{0.0f, 0.0f}, uv1{1.0f, 1.0f};
            // Because v runs down, filling from the bottom changes the upper coordinate: at 0.25
            // the lowest quarter shows v from 0.75 to 1. Origin 1 fills from the top and shows v
            // from 0 to 0.25.
            if (fillOrigin == 1) {
                part.min.y = r.max.y - r.height() * f;
                uv1.y = f;
            } else {
                part.max.y = r.min.y + r.height() * f;
                uv0.y = 1.0f - f;
            }
            painter.quad(image_, part, uv0, uv1, c);
            return;
        }
        case FillMethod::Radial360:
            paintRadial(painter, r, c);
            return;
        case FillMethod::None:
            return;
    }
}

bool Image::sliced() const {
    return image_ && image_->width > 0 && image_->height > 0 &&
           (slice.x > 0.0f || slice.y > 0.0f || slice.z > 0.0f || slice.w > 0.0f);
}

// Needs a picture with a positive size, which sliced() checks. The slice holds left, bottom, right
// and top; the second border of each pair gets only what the first leaves, so on a 64 pixel wide
// picture left 50 and right 30 become 50 and 14.
void Image::paintSliced(UiPainter& painter, const UiRect& rect, float scale, Color c) const {
    const float pw = static_cast<float>(image_->width);
    const float ph = static_cast<float>(image_->height);
    // Borders in picture pixels, kept inside the picture; on screen a picture pixel is a canvas
    // unit.
    const float left = std::clamp(slice.x, 0.0f, pw), right = std::clamp(slice.z, 0.0f, pw - left);
    const float bottom = std::clamp(slice.y, 0.0f, ph),
                top = std::clamp(slice.w, 0.0f, ph - bottom);
    // Borders that do not fit are shrunk. Left and right of 10 each at scale 2 need 40; in a width
    // of 30 the factor drops to 1.5. The smaller factor serves both axes, so the corners keep
    // their proportions.
    float sx = scale, sy = scale;
    if ((left + right) * sx > rect.width()) sx = rect.width() / std::max(left + right, 1e-6f);
    if ((bottom + top) * sy > rect.height()) sy = rect.height() / std::max(bottom + top, 1e-6f);
    const float shrink = std::min(sx, sy);
    const float xs[4] = {rect.min.x, rect.min.x + left * shrink, rect.max.x - right * shrink,
                         rect.max.x};
    const float ys[4] = {rect.min.y, rect.min.y + bottom * shrink, rect.max.y - top * shrink,
                         rect.max.y};
    // Picture coordinates run down from the top: v of the rect's bottom edge is 1.
    const float us[4] = {0.0f, left / pw, 1.0f - right / pw, 1.0f};
    const float vs[4] = {1.0f, 1.0f - bottom / ph, top / ph, 0.0f};
    for (int row = 0; row < 3; ++row) {
        // Rows and columns without extent are skipped, such as a missing border or a middle that
        // the borders have used up.
        if (ys[row + 1] <= ys[row]) continue;
        for (int col = 0; col < 3; ++col) {
            if (xs[col + 1] <= xs[col]) continue;
            painter.quad(image_, {{xs[col], ys[row]}, {xs[col + 1], ys[row + 1]}},
                         {us[col], vs[row + 1]}, {us[col + 1], vs[row]}, c);
        }
    }
}

void Image::paintRadial(UiPainter& painter, const UiRect& rect, Color c) const {
    // Angles in degrees, counter-clockwise from +x (y is up).
    static constexpr float kStart[] = {-90.0f, 0.0f, 90.0f, 180.0f};
    // The origins 0 to 3 start at the bottom, right, top and left; values outside that range take
    // the nearest one.
    const float start = kStart[std::clamp(fillOrigin, 0, 3)];
    const float direction = fillClockwise ? -1.0f : 1.0f;
    const float sweep = clamp01(fill) * 360.0f;

    // The fan runs centre, start edge point, every corner the sweep passes, end edge point.
    const Vec2 centre = rect.center();
    const Vec2 corners[4] = {
        rect.min, {rect.max.x, rect.min.y}, rect.max, {rect.min.x, rect.max.y}};
    std::array<std::pair<float, Vec2>, 4> passed{};
    size_t count = 0;
    for (const Vec2& corner : corners) {
        const float angle = std::atan2(corner.y - centre.y, corner.x - centre.x) * kRadToDeg;
        // The distance travelled from the start in the fill's direction. fmod keeps the sign of
        // its input, so negative results are moved into 0 to 360.
        float along = std::fmod(direction * (angle - start), 360.0f);
        if (along < 0.0f) along += 360.0f;
        // The comparisons are strict because a corner exactly at an end of the sweep is already
        // supplied by edgePoint.
        if (along > 0.0f && along < sweep) passed[count++] = {along, corner};
    }
    // The corners were listed from the bottom left, but the fan's outline has to follow the sweep.
    std::sort(passed.begin(), passed.begin() + static_cast<ptrdiff_t>(count),
              [](const auto& a, const auto& b) { return a.first < b.first; });

    // Seven is the most there can be: the centre, two edge points and four corners.
    std::array<Vec2, 7> points{};
    std::array<Vec2, 7> uvs{};
    size_t n = 0;
    auto add = [&](Vec2 p) {
        points[n] = p;
        uvs[n] = uvAt(rect, p);
        ++n;
    };
    // For a square filled to 0.25 counter-clockwise from the bottom, this gives the centre, the
    // middle of the bottom edge, the bottom right corner and the middle of the right edge.
    add(centre);
    add(edgePoint(rect, start));
    for (size_t i = 0; i < count; ++i) add(passed[i].second);
    add(edgePoint(rect, start + direction * sweep));
    painter.fan(image_, std::span<const Vec2>(points.data(), n),
                std::span<const Vec2>(uvs.data(), n), c);
}

}  // namespace rf
