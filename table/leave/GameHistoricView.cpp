/*
 * Keeps a running text log on the table: Build creates the label, and AddText adds a line and
 * shows the whole text again.
 */
#include "table/leave/GameHistoricView.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Label.h"
#include "table/leave/PlayerCardView.h"
#include "table/leave/ViewParts.h"

namespace Varnel::Games {

GameHistoricView* GameHistoricView::Build(platform::engine::GameObject& parent) {
    auto& object = ViewParts::Rect(parent, "GameHistoricView", {-300, 300}, {460, 700});
    // Outside developer builds the object is hidden, but the view is still returned, so callers
    // can add text without checking.
    object.SetActive(PlayerCardView::DeveloperBuild());
    auto* view = object.AddComponent<GameHistoricView>();
    auto& label = ViewParts::Text(object, "", 20, {0, 0}, {460, 700});
    label.setWrap(true);
    label.setAlignment(platform::render::HorizontalAlign::Left);
    label.setVerticalAlignment(platform::render::VerticalAlign::Bottom);
    // Bot decisions name players: their nicks are shown as typed, never as markup.
    label.setRichText(false);
    view->textHistoric = &label;
    return view;
}

void GameHistoricView::AddText(const std::string& line) {
    // The break goes in front of the line, so the text starts with an empty line and the newest
    // line sits at the label's bottom edge.
    fullText += "\n";
    fullText += line;
    if (auto* label = textHistoric.Get()) label->setText(fullText);
}

}  // namespace Varnel::Games
