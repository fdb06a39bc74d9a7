#include "table/score/PointsPanel.h"

#include <charconv>

#include "framework/hub/VNTools.h"
#include "framework/sound/VNSound.h"
#include "platform/render/Text.h"

namespace Varnel::Games {

using platform::engine::Routine;
using platform::engine::WaitForSeconds;

void PointsPanel::Init(GameTeam team) {
    const auto& colors = team == GameTeam::TEAM_1 ? _team1Color : _team2Color;
    if (_pointsText)
        _pointsText->setGradient(platform::render::TextGradient::Horizontal(colors[0], colors[1]));
    SetPoints(0);
}

void PointsPanel::SetPoints(int points) {
    if (points > teamPoints) {
        StopRoutine(countUp_);
        // A count-up still running ends where it was going: the new one starts from there.
        countUp_ = StartRoutine(CountUp(teamPoints, points));
        teamPoints = points;
        return;
    }
    StopRoutine(countUp_);
    Write(points);
}

int PointsPanel::GetPoints() const {
    if (!_pointsText) return 0;
    const auto& text = _pointsText->text();
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

void PointsPanel::Write(int points) {
    if (_pointsText) _pointsText->setText(std::to_string(points));
}

Routine PointsPanel::CountUp(int from, int to) {
    for (int value = from + 1; value <= to; ++value) {
        co_await WaitForSeconds{kCountStep};
        Write(value);
        if (auto* s = VNTools::Sound()) s->Play(Sound::Beans_on_receive);
    }
}

}  // namespace Varnel::Games
