/*
 * Reads and writes an object's colour by asking a shared list of accessors in turn until one
 * answers. The list begins with the sprite renderer's accessor and grows in order of registration,
 * so the earlier entry wins when two know the same object.
 */
#include "platform/anim/ColorAccess.h"

#include "platform/render/SpriteRenderer.h"

#include <utility>
#include <vector>

namespace platform::anim {
namespace {

struct Entry {
    int id;
    ColorAccessor accessor;
};

// The world's sprites are known here; other drawing libraries register their own graphics.
std::vector<Entry> BuiltIn() {
    std::vector<Entry> entries;
    entries.push_back({0, ColorAccessor{[](engine::GameObject& o) -> std::optional<engine::Color> {
                                            if (auto* r = o.GetComponent<render::SpriteRenderer>())
                                                return r->color;
                                            return std::nullopt;
                                        },
                                        [](engine::GameObject& o, const engine::Color& c) {
                                            auto* r = o.GetComponent<render::SpriteRenderer>();
                                            if (r) r->color = c;
                                            return r != nullptr;
                                        }}});
    return entries;
}

// Filled on first use, so an accessor registered during static initialisation still lands behind
// the built-in one.
std::vector<Entry>& Registry() {
    static std::vector<Entry> entries = BuiltIn();
    return entries;
}

}  // namespace

int RegisterColorAccessor(ColorAccessor accessor) {
    // Ids handed out start at 1, because the built-in sprite entry holds 0.
    static int next = 0;
    Registry().push_back({++next, std::move(accessor)});
    return next;
}

void UnregisterColorAccessor(int id) {
    auto& entries = Registry();
    std::erase_if(entries, [id](const Entry& e) { return e.id == id; });
}

std::optional<engine::Color> GetColor(engine::GameObject& object) {
    for (auto& e : Registry())
        if (e.accessor.get)
            if (auto c = e.accessor.get(object)) return c;
    return std::nullopt;
}

bool SetColor(engine::GameObject& object, const engine::Color& color) {
    // An accessor that returns false passes the object on, so the final false means that none
    // could colour it.
    for (auto& e : Registry())
        if (e.accessor.set && e.accessor.set(object, color)) return true;
    return false;
}

}  // namespace platform::anim
