/*
 * Shows round results as bullet pictures, with a sound for each result set. Init picks how many
 * bullets are visible; SetWinner and Clear change pictures only.
 */
#include "table/score/BulletPoints.h"

#include "framework/hub/VNTools.h"
#include "framework/sound/VNSound.h"

namespace Varnel::Games {

void BulletPoints::Init(int counter) {
    // Empty references are skipped, and a counter of 0 or less hides the whole row.
    for (std::size_t i = 0; i < _pointsSprites.size(); ++i)
        if (_pointsSprites[i]) _pointsSprites[i]->gameObject().SetActive(static_cast<int>(i) < counter);
}

void BulletPoints::SetWinner(int index, GameTeam team, GameTeam myTeam) {
    if (index < 0 || static_cast<std::size_t>(index) >= _pointsSprites.size() || !_pointsSprites[index])
        return;
    auto& bullet = *_pointsSprites[index];
    Sound sound;
    if (team == GameTeam::NONE) {
        bullet.sprite = _drawSprite;
        sound = Sound::Game_turn_draw;
    } else {
        sound = team == myTeam ? Sound::Game_turn_win : Sound::Game_turn_loss;
        // A viewer on neither team gets the draw picture even for a won round, since neither side
        // is theirs.
        bool sided = myTeam == GameTeam::TEAM_1 || myTeam == GameTeam::TEAM_2;
        bullet.sprite = !sided ? _drawSprite : team == myTeam ? _team1Sprite : _team2Sprite;
    }
    if (auto* s = VNTools::Sound()) s->Play(sound);
}

void BulletPoints::Clear() {
    for (auto& bullet : _pointsSprites)
        if (bullet) bullet->sprite = _defaulSprite;
}

}  // namespace Varnel::Games
