// The score display's placeholders: the two team panels, the hand's value plate, the bean marker and
// the round bullets (empty, won, lost, drawn).
#include "Generator.h"

namespace {

using assetgen::Canvas;
using assetgen::Rgba;

// A dark plate with a rim of the team's colour, so the score's own colours stand out on it.
void Panel(Canvas& c, Rgba rim, Rgba fill) {
    float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    c.FillRoundRect(0, 0, w, h, 28, Rgba{15, 15, 22, 230});
    c.FillRoundRect(5, 5, w - 10, h - 10, 24, rim);
    c.FillRoundRect(12, 12, w - 24, h - 24, 18, fill);
}

void Bullet(Canvas& c, Rgba fill) {
    float r = static_cast<float>(c.width()) / 2;
    c.FillCircle(r, r, r, Rgba{25, 25, 25, 230});
    c.FillCircle(r, r, r - 5, fill);
    c.FillCircle(r - r / 3, r - r / 3, r / 4, Rgba{255, 255, 255, 90});
}

void Make(assetgen::Generator& g) {
    g.Image("Score/Panel_Local.png", 250, 130, [](Canvas& c) {
        Panel(c, {60, 120, 230, 255}, {18, 28, 52, 255});
    });
    g.Image("Score/Panel_Rival.png", 250, 130, [](Canvas& c) {
        Panel(c, {220, 70, 60, 255}, {52, 20, 20, 255});
    });
    g.Image("Score/Panel_Hand.png", 190, 100, [](Canvas& c) {
        Panel(c, {160, 120, 60, 255}, {45, 32, 22, 255});
    });
    g.Image("Score/Bean.png", 48, 48, [](Canvas& c) {
        c.FillEllipse(24, 24, 20, 15, Rgba{70, 35, 15, 255});
        c.FillEllipse(24, 24, 16, 11, Rgba{150, 85, 40, 255});
        c.FillEllipse(24, 24, 12, 2, Rgba{60, 30, 10, 255});
    });
    g.Image("Score/Bullet_Empty.png", 64, 64, [](Canvas& c) { Bullet(c, {90, 90, 95, 255}); });
    g.Image("Score/Bullet_Win.png", 64, 64, [](Canvas& c) { Bullet(c, {60, 200, 90, 255}); });
    g.Image("Score/Bullet_Loss.png", 64, 64, [](Canvas& c) { Bullet(c, {220, 60, 50, 255}); });
    g.Image("Score/Bullet_Draw.png", 64, 64, [](Canvas& c) { Bullet(c, {235, 200, 60, 255}); });
}

const bool registered = assetgen::RegisterArtSet("score", "2", Make);

}  // namespace
