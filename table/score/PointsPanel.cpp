/*
 * Shows a team's score, choosing by direction how a change appears. A score above `teamPoints`
 * goes to the fly-in when there is one; any other score stops the fly-in and is written directly.
 * GetPoints() reads the label itself, not `teamPoints`.
 */
#include "table/score/PointsPanel.h"

#include <charconv>

#include "framework/sound/Sound.h"
#include "platform/render/Text.h"

namespace Varnel::Games {

void PointsPanel::Init(GameTeam team) {
    const auto& colors = team == GameTeam::TEAM_1 ? _team1Color : _team2Color;
    if (_pointsText)
        _pointsText->setGradient(platform::render::TextGradient::Horizontal(colors[0], colors[1]));
    SetPoints(0);
}

void PointsPanel::SetPoints(int points) {
    auto* fly = moveTowards.Get();
    if (points > teamPoints) {
        // Going from 3 to 5 asks for 2 points starting at 3.
        if (fly)
            fly->Instantiate(points - teamPoints, teamPoints, towardsRect.Get(), Sound::Beans_on_receive);
        else
            Write(points);
        teamPoints = points;
        return;
    }
    // A rise still flying in would write its higher values over the fall.
    if (fly) fly->Stop();
    Write(points);
}

int PointsPanel::GetPoints() const {
    if (!_pointsText) return 0;
    const auto& text = _pointsText->text();
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must parse: "12" gives 12, while "12a", an empty text or an overflow gives 0.
    return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

bool PointsPanel::Counting() const {
    auto* fly = moveTowards.Get();
    return fly && fly->Flying();
}

void PointsPanel::Write(int points) {
    if (_pointsText) _pointsText->setText(std::to_string(points));
}

}  // namespace Varnel::Games
