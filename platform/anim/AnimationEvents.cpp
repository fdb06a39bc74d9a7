/*
 * Keeps an object's named event handlers and calls the matching ones when a clip event arrives.
 * Add and On register entries, Send runs them, and entries whose owner has died are skipped at
 * once but erased only at the end of a Send.
 */
#include "platform/anim/AnimationEvents.h"

namespace platform::anim {

std::uint64_t AnimationEventReceivers::Add(std::string function, Handler handler, engine::Component* owner) {
    // Ids start at 1. The separate owned flag tells "never had an owner" from "the owner is gone",
    // since the reference is empty in both cases.
    entries_.push_back({++next_, std::move(function), std::move(handler), owner != nullptr, owner});
    return next_;
}

void AnimationEventReceivers::Remove(std::uint64_t id) {
    for (auto& e : entries_)
        if (e.id == id) e.handler = nullptr;
    std::erase_if(entries_, [](const Entry& e) { return !e.handler; });
}

bool AnimationEventReceivers::Has(const std::string& function) const {
    for (auto& e : entries_)
        if (e.function == function && Live(e)) return true;
    return false;
}

bool AnimationEventReceivers::Send(const std::string& function, const std::string& argument) {
    // Handlers may add or remove receivers (or destroy this object): call over a snapshot.
    std::vector<Entry> calls;
    for (auto& e : entries_)
        if (e.function == function && Live(e)) calls.push_back(e);
    engine::Ref<AnimationEventReceivers> self(this);
    for (auto& call : calls) {
        // An earlier handler in this same pass may have destroyed this one's owner.
        if (!Live(call)) continue;
        call.handler(argument);
        if (!self) return true;
    }
    std::erase_if(entries_, [this](const Entry& e) { return !Live(e); });
    return !calls.empty();
}

std::uint64_t AnimationEventReceivers::On(engine::GameObject& object, std::string function, Handler handler,
                                          engine::Component* owner) {
    return object.GetOrAddComponent<AnimationEventReceivers>()->Add(std::move(function), std::move(handler),
                                                                    owner);
}

}  // namespace platform::anim
