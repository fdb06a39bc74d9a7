// The score display's placeholders: the two team panels, the hand's value plate, the bean marker and
// the round bullets (empty, won, lost, drawn).
#include "Generator.h"

namespace {

using assetgen::Canvas;
using assetgen::Rgba;

void Panel(Canvas& c, Rgba top, Rgba bottom) {
    c.FillRoundRect(0, 0, static_cast<float>(c.width()), static_cast<float>(c.height()), 28,
                    Rgba{20, 20, 30, 220});
    c.FillRoundRect(6, 6, static_cast<float>(c.width() - 12), static_cast<float>(c.height() - 12), 24, top);
    c.FillRoundRect(6, static_cast<float>(c.height()) / 2, static_cast<float>(c.width() - 12),
                    static_cast<float>(c.height()) / 2 - 6, 24, bottom);
}

void Bullet(Canvas& c, Rgba fill) {
    float r = static_cast<float>(c.width()) / 2;
    c.FillCircle(r, r, r, Rgba{25, 25, 25, 230});
    c.FillCircle(r, r, r - 5, fill);
    c.FillCircle(r - r / 3, r - r / 3, r / 4, Rgba{255, 255, 255, 90});
}

void Make(assetgen::Generator& g) {
    g.Image("Score/Panel_Local.png", 250, 130, [](Canvas& c) {
        Panel(c, {60, 120, 220, 255}, {35, 80, 170, 255});
    });
    g.Image("Score/Panel_Rival.png", 250, 130, [](Canvas& c) {
        Panel(c, {215, 70, 60, 255}, {160, 40, 35, 255});
    });
    g.Image("Score/Panel_Hand.png", 190, 100, [](Canvas& c) {
        Panel(c, {70, 55, 45, 255}, {50, 38, 30, 255});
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

const bool registered = assetgen::RegisterArtSet("score", "1", Make);

}  // namespace
