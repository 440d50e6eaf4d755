/*
 * Fetches the app list once per start, then swaps the background and the promoted app on a timer.
 * LoadPost leads to IniUi, which starts rotation, and each turn calls UpdateUi until there are no
 * backgrounds. The apps come from the class-wide counter in crosspromoHelper, so anything else
 * taking from it shifts this banner's sequence.
 */
#include "game/monetization/crosspromobanner.h"

#include "game/monetization/crosspromo.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/web/WebRequests.h"

namespace game {

void crosspromobanner::onFirstFrame() {
    setKids(false);
    startRoutine(LoadPost());
}

rf::Routine crosspromobanner::LoadPost() {
    const std::string address = crosspromoHelper::listAddress(world());
    if (address.empty()) co_return;
    rf::WebRequest request = world().service<rf::WebRequests>().get(address, rf::WebBody::Text);
    co_await rf::done(request.operation());
    // A failed or refused reply ends here, so IniUi is not called and no rotation starts.
    if (!crosspromoHelper::takeListReply(request.reply(), world().log())) co_return;
    IniUi();
}

void crosspromobanner::IniUi() {
    takeNext();
    if (hasModel) setKids(true);
    startRoutine(rotation());
    bg += 1;
}

bool crosspromobanner::UpdateUi() {
    if (bgs.empty()) return false;
    const auto count = static_cast<int64_t>(bgs.size());
    // The second modulo keeps a negative bg in range: with 3 pictures, -1 gives -1, then 2.
    const auto i = static_cast<int32_t>(((bg % count) + count) % count);
    rf::Object* shown = world().get(banner);
    if (rf::Image* image = shown ? shown->get<rf::Image>() : nullptr) {
        image->sprite = bgs[static_cast<size_t>(i)];
    }
    world().log().info("udpated" + std::to_string(i));
    takeNext();
    if (hasModel) setKids(true);
    // Unsigned arithmetic wraps 2147483647 to a negative number without signed overflow, and the
    // index above accepts that.
    bg = static_cast<int32_t>(static_cast<uint32_t>(bg) + 1u);
    return true;
}

rf::Routine crosspromobanner::rotation() {
    for (;;) {
        setKids(false);
        if (!UpdateUi()) co_return;
        co_await rf::seconds(kRotationSeconds);
    }
}

void crosspromobanner::takeNext() {
    // Without apps the previous model and hasModel stay as they were.
    if (std::optional<inappmodel> next = crosspromoHelper::Model()) {
        model = std::move(*next);
        hasModel = true;
    }
}

void crosspromobanner::BannerClick() {
    if (hasModel && !model.Package.empty()) crosspromoHelper::openStorePage(world(), model.Package);
    // The press is logged even when no app is held.
    crosspromo(world()).LogEvent(kPressEvent);
}

void crosspromobanner::describe(rf::TypeBuilder<crosspromobanner>& t) {
    describeView(t);
    t.field("banner", &crosspromobanner::banner);
    t.state("bg", &crosspromobanner::bg);
    t.field("bgs", &crosspromobanner::bgs);
    t.state("model", &crosspromobanner::model);
    t.state("hasModel", &crosspromobanner::hasModel);
    t.classField("counter", &crosspromoHelper::counter);
    t.op("IniUi", &crosspromobanner::IniUi);
    t.op("BannerClick", &crosspromobanner::BannerClick);
}

}  // namespace game
