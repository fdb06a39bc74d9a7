#pragma once
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/World.h"

namespace platform::ui {
class Button;
class CanvasGroup;
class Image;
class Label;
}  // namespace platform::ui

namespace Varnel::Games {

// One element of a screen's layout table. Offsets are in canvas units with y downwards from the
// anchored edge (upwards from it for Bottom); Stretch takes x and y as insets on each side.
struct UiRow {
    enum class Kind { Group, Image, Label, Button, Slider };
    enum class Anchor { Stretch, Center, Top, Bottom, TopLeft };
    const char* id;
    Kind kind;
    const char* parent;  // "" for the root
    Anchor anchor;
    float x, y, w, h;
    const char* style;
    std::string_view text = {};
    const char* action = "";
};

// How a style draws: the fill of images and buttons (on a rounded sprite when asked) and the text.
struct UiStyle {
    const char* name;
    platform::engine::Color fill;
    bool rounded;
    platform::engine::Color text;
    float fontSize;
    bool bold;
};

// The styles a set of layouts draws with. A slider row needs a "bar.back" style for its track and a
// "group" style for its clear touch area.
struct UiTheme {
    std::span<const UiStyle> styles;
    const char* what = "layout";  // names the layouts in a build error
};

// Turns layout rows into objects under a root, with colours, sprites and font sizes from the theme by
// style name. A row names an unknown parent or style: the build throws (a layout mistake is found by
// the test that builds every layout).
class UiLayout {
  public:
    static UiLayout Build(platform::engine::World& world, platform::engine::GameObject& root,
                          std::span<const UiRow> rows, const UiTheme& theme);
    // A panel's group, built shut: invisible and letting every touch through until it opens.
    static platform::ui::CanvasGroup* HiddenGroup(platform::engine::GameObject& object);

    // The pieces a row is made of, for parts a screen builds by hand.
    static const UiStyle& StyleOf(const UiTheme& theme, std::string_view name);
    static platform::ui::Image* AddImage(platform::engine::GameObject& object, const UiStyle& style);
    static platform::ui::Label* AddLabel(platform::engine::GameObject& object, const UiStyle& style,
                                         std::string_view text);
    // A child stretched over its parent.
    static platform::engine::GameObject* StretchedChild(platform::engine::World& world, const char* name,
                                                        platform::engine::GameObject& parent);

    platform::engine::GameObject* Find(std::string_view id) const;
    // The object of a row the layout is known to hold.
    platform::engine::GameObject& At(std::string_view id) const;
    template <class T>
    T* Get(std::string_view id) const {
        auto* object = Find(id);
        return object ? object->GetComponent<T>() : nullptr;
    }
    // The buttons by the action their row names.
    const std::map<std::string, platform::engine::Ref<platform::ui::Button>, std::less<>>& actions() const {
        return actions_;
    }

  private:
    std::map<std::string, platform::engine::Ref<platform::engine::GameObject>, std::less<>> objects_;
    std::map<std::string, platform::engine::Ref<platform::ui::Button>, std::less<>> actions_;
};

}  // namespace Varnel::Games
