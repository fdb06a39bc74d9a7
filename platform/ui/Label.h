#pragma once
#include <memory>
#include <string>

#include "platform/render/Text.h"
#include "platform/ui/Graphic.h"

namespace platform::ui {

// Text laid out in the rectangle (rich text by default; see render::ParseRichText). The graphic's
// colour is the base colour of the text; the font size is in canvas units.
class Label : public Graphic {
  public:
    Label() {
        raycastTarget = false;
        settings_.size = 36;
    }

    const std::string& text() const { return settings_.text; }
    void setText(std::string text) { settings_.text = std::move(text); }

    std::shared_ptr<render::Font> font() const { return settings_.font; }
    void setFont(std::shared_ptr<render::Font> font) { settings_.font = std::move(font); }
    float fontSize() const { return settings_.size; }
    void setFontSize(float size) { settings_.size = size; }
    bool richText() const { return settings_.richText; }
    void setRichText(bool on) { settings_.richText = on; }
    bool wrap() const { return settings_.wrap; }
    void setWrap(bool on) { settings_.wrap = on; }
    bool bold() const { return settings_.bold; }
    void setBold(bool on) { settings_.bold = on; }
    bool italic() const { return settings_.italic; }
    void setItalic(bool on) { settings_.italic = on; }
    render::HorizontalAlign alignment() const { return settings_.align; }
    void setAlignment(render::HorizontalAlign align) { settings_.align = align; }
    render::VerticalAlign verticalAlignment() const { return settings_.verticalAlign; }
    void setVerticalAlignment(render::VerticalAlign align) { settings_.verticalAlign = align; }
    float lineSpacing() const { return settings_.lineSpacing; }
    void setLineSpacing(float spacing) { settings_.lineSpacing = spacing; }
    // A four-corner colour gradient over the glyphs.
    const render::TextGradient& gradient() const { return settings_.gradient; }
    void setGradient(render::TextGradient gradient) { settings_.gradient = gradient; }

    // The size the text needs at the current width (wrapping) or unbounded.
    engine::Vector2 PreferredSize(bool atCurrentWidth = true) const;

    void Populate(render::DrawList& list, const UiDrawContext& context) override;

  private:
    render::TextSettings settings_;
};

}  // namespace platform::ui
