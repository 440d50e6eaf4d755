#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/TypeRegistry.h"

namespace rf {

class Component;

// A listener bound in a scene: `operation` is sent to the components of `target` with
// `argument` (null for none). Value listeners (sliders, toggles) pass the new value instead.
struct UiListener {
    ObjectRef target;
    std::string operation;
    Json argument;

    static void describe(TypeBuilder<UiListener>& t);
};

// Sends every scene listener its message (required: a message nobody takes is logged): the
// listener's own argument, or `value` as the one argument when given. A listener without a
// live target or an operation is logged against `owner` and skipped.
void callSceneListeners(const Component& owner, std::string_view event,
                        const std::vector<UiListener>& listeners, const Json* value = nullptr);

// Listeners added by code. A listener may add or remove listeners (itself included) while
// being called: additions are called from the next call on, removals take effect at once.
template <class... A>
class ListenerList {
public:
    using Function = std::function<void(A...)>;

    int32_t add(Function fn) {
        const int32_t id = nextId_++;
        (calling_ > 0 ? pending_ : entries_).push_back({id, std::move(fn)});
        return id;
    }

    bool remove(int32_t id) {
        for (auto* list : {&entries_, &pending_}) {
            for (Entry& e : *list) {
                if (e.id != id || id == 0) continue;
                e.id = 0;
                removed_ = true;
                return true;
            }
        }
        return false;
    }

    // Removes every listener, those added while a call is under way included. Returns how many
    // went.
    size_t clear() {
        size_t removed = 0;
        for (auto* list : {&entries_, &pending_}) {
            for (Entry& e : *list) {
                if (e.id == 0) continue;
                e.id = 0;
                ++removed;
            }
        }
        removed_ = removed_ || removed > 0;
        if (calling_ == 0) settle();
        return removed;
    }

    void call(A... args) {
        ++calling_;
        // Indexing, not iterators: nothing grows entries_ while calling_ is above 0.
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].id != 0) entries_[i].fn(args...);
        }
        if (--calling_ == 0) settle();
    }

    size_t size() const {
        size_t n = 0;
        for (const auto* list : {&entries_, &pending_}) {
            for (const Entry& e : *list) n += e.id != 0 ? 1 : 0;
        }
        return n;
    }

private:
    struct Entry {
        int32_t id = 0;
        Function fn;
    };

    void settle() {
        if (removed_) std::erase_if(entries_, [](const Entry& e) { return e.id == 0; });
        removed_ = false;
        for (Entry& e : pending_) {
            if (e.id != 0) entries_.push_back(std::move(e));
        }
        pending_.clear();
    }

    std::vector<Entry> entries_;
    std::vector<Entry> pending_;
    int32_t nextId_ = 1;
    int calling_ = 0;
    bool removed_ = false;
};

}  // namespace rf
