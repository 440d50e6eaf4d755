/*
 * Binds the listeners set up in a scene to their fields and delivers an event to them in list
 * order, logging and skipping those that cannot be delivered.
 */
#include "platform/ui/UiListener.h"

#include "platform/core/World.h"

namespace rf {

void UiListener::describe(TypeBuilder<UiListener>& t) {
    t.field("target", &UiListener::target)
        .field("targetTag", &UiListener::targetTag)
        .field("operation", &UiListener::operation)
        .field("argument", &UiListener::argument);
}

void callSceneListeners(const Component& owner, std::string_view event,
                        const std::vector<UiListener>& listeners, const Json* value) {
    World& world = owner.world();
    auto complain = [&](size_t i, const std::string& why) {
        world.log().error(world.componentPath(owner) + " " + std::string(event) + "[" +
                          std::to_string(i) + "]: " + why);
    };
    // By index and by copy: an operation may change the very list being walked.
    for (size_t i = 0; i < listeners.size(); ++i) {
        // `args` below may point into this copy, so it has to live until deliver() returns. A tag,
        // when set, wins over `target` and is looked up afresh at each event.
        const UiListener l = listeners[i];
        Object* target = l.targetTag.empty() ? world.get(l.target) : world.findByTag(l.targetTag);
        if (!target) {
            complain(i, l.targetTag.empty() ? "the listener has no live target"
                                            : "no active object is tagged \"" + l.targetTag + "\"");
            continue;
        }
        if (l.operation.empty()) {
            complain(i, "the listener names no operation");
            continue;
        }
        const Json& argument = value ? *value : l.argument;
        std::span<const Json> args;
        // A null argument means the operation is sent with no arguments at all, not with one null.
        if (!argument.is_null()) args = std::span<const Json>(&argument, 1);
        world.deliver(*target, l.operation, args, true);
    }
}

}  // namespace rf
