#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/RectTransform.h"
#include "table/presentation/TableScene.h"
#include "table/presentation/testing/OfflineTable.h"

namespace Varnel::Games::testing {

// The drawn frame of a visible table and the rectangles of its parts on it, for screenshot tests:
// world positions and canvas objects as pixel rectangles (origin top-left), shares of pixels that
// pass a test, and the frame kept in the build tree's artifacts/.
class TableFrame {
  public:
    using Pixel = platform::render::Pixel;
    using Rect = platform::render::Rect;

    // Frames are drawn where they are read, and one in ten between, which keeps the long runs to
    // the moment of a screenshot short.
    TableFrame(platform::engine::testing::TestWorld& world, TableScene& scene)
        : world_(world), scene_(scene) {
        world.Service<platform::render::Renderer>().SetDrawInterval(10);
    }
    explicit TableFrame(OfflineTable& table) : TableFrame(table.world, *table.scene) {}

    // The build tree holds the test program three folders down.
    static std::filesystem::path ArtifactsDir() {
        std::error_code ec;
        auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (ec) return std::filesystem::temp_directory_path() / "artifacts";
        return exe.parent_path().parent_path().parent_path() / "artifacts";
    }
    static int Distance(Pixel a, Pixel b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }
    static bool Whiteish(Pixel p) { return p.r > 200 && p.g > 200 && p.b > 200; }
    static bool NearWhite(Pixel p) { return p.r > 215 && p.g > 220 && p.b > 225; }

    // Reads the frame as the world shows it now.
    void Read() {
        frame = world_.Service<platform::render::Renderer>().ReadFrame();
        ASSERT_TRUE(frame);
    }
    // One more world frame, then reads it.
    const platform::render::Texture& Render() {
        world_.RunFrames(1);
        frame = world_.Service<platform::render::Renderer>().ReadFrame();
        if (!frame) ADD_FAILURE() << "no frame was drawn";
        return *frame;
    }
    void Save(const std::string& name) const {
        if (!frame) return;
        auto dir = ArtifactsDir();
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        std::string error;
        EXPECT_TRUE(frame->SavePng(dir / name, &error)) << error;
    }
    Rect Whole() const {
        return {0, 0, static_cast<float>(frame->width()), static_cast<float>(frame->height())};
    }
    // A square of `size` pixels around the screen point of a world position.
    Rect AroundWorld(platform::engine::Vector3 p, float size) const {
        auto& screen = world_.Service<platform::render::Renderer>().screen();
        auto at = scene_.camera->WorldToScreen(p, screen);
        return {at.x - size / 2, static_cast<float>(screen.height()) - at.y - size / 2, size, size};
    }
    // A world rectangle (y up) as a pixel rectangle (origin top-left).
    Rect OfWorldRect(Rect r) const {
        auto& screen = world_.Service<platform::render::Renderer>().screen();
        auto a = scene_.camera->WorldToScreen({r.x, r.yMax(), 0}, screen);
        auto b = scene_.camera->WorldToScreen({r.xMax(), r.y, 0}, screen);
        float h = static_cast<float>(screen.height());
        return {a.x, h - a.y, b.x - a.x, a.y - b.y};
    }
    Rect OfSprite(const platform::render::SpriteRenderer& sprite) const {
        return OfWorldRect(sprite.WorldBounds());
    }
    static bool Overlap(Rect a, Rect b) { return !Rect::Intersect(a, b).empty(); }
    // Inside the frame, within half a pixel.
    bool Inside(Rect r) const {
        return r.x >= -0.5f && r.y >= -0.5f && r.xMax() <= static_cast<float>(frame->width()) + 0.5f &&
               r.yMax() <= static_cast<float>(frame->height()) + 0.5f;
    }
    // A named part of the frame for the layout checks.
    struct Region {
        std::string name;
        Rect r;
    };
    // No two of the regions overlap.
    static void ExpectApart(const std::vector<Region>& regions) {
        for (std::size_t i = 0; i < regions.size(); ++i)
            for (std::size_t j = i + 1; j < regions.size(); ++j)
                EXPECT_FALSE(Overlap(regions[i].r, regions[j].r))
                    << regions[i].name << " overlaps " << regions[j].name << ": (" << regions[i].r.x << ", "
                    << regions[i].r.y << ", " << regions[i].r.width << " x " << regions[i].r.height
                    << ") and (" << regions[j].r.x << ", " << regions[j].r.y << ", " << regions[j].r.width
                    << " x " << regions[j].r.height << ")";
    }
    Rect OfObject(platform::engine::GameObject& object) const {
        auto* rt = object.GetComponent<platform::ui::RectTransform>();
        if (!rt) return {};
        platform::engine::Vector2 c[4];
        rt->GetWorldCorners(c);
        auto& screen = world_.Service<platform::render::Renderer>().screen();
        auto a = screen.CanvasToScreen(c[1]), b = screen.CanvasToScreen(c[3]);
        float h = static_cast<float>(screen.height());
        return {a.x, h - a.y, b.x - a.x, a.y - b.y};
    }
    double Share(Rect r, const std::function<bool(Pixel)>& test) const {
        int n = 0, pass = 0;
        ForEach(r, [&](Pixel p) {
            ++n;
            pass += test(p);
        });
        return n ? static_cast<double>(pass) / n : 0;
    }
    // The mean of red, green and blue over the region.
    double Brightness(Rect r) const {
        double sum = 0;
        int n = 0;
        ForEach(r, [&](Pixel p) {
            sum += p.r + p.g + p.b;
            ++n;
        });
        return n ? sum / (3.0 * n) : 0;
    }
    // Drawn text: some pixels differ clearly from the area's corner colour.
    bool HasText(Rect r) const {
        const Pixel base = frame->GetPixel(static_cast<int>(r.x + 2), static_cast<int>(r.y + 2));
        return Share(r, [&](Pixel p) { return Distance(p, base) > 120; }) > 0.01;
    }
    // The first active object of that name in the world.
    platform::engine::GameObject* Find(const std::string& name) const {
        platform::engine::GameObject* found = nullptr;
        for (auto& root : world_.roots())
            root->Visit([&](platform::engine::GameObject& go) {
                if (!found && go.name() == name && go.activeInHierarchy()) found = &go;
            });
        return found;
    }
    std::shared_ptr<platform::render::Texture> Frame() const { return frame; }

    std::shared_ptr<platform::render::Texture> frame;

  private:
    void ForEach(Rect r, const std::function<void(Pixel)>& fn) const {
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x)
                if (x >= 0 && y >= 0 && x < frame->width() && y < frame->height()) fn(frame->GetPixel(x, y));
    }

    platform::engine::testing::TestWorld& world_;
    TableScene& scene_;
};

}  // namespace Varnel::Games::testing
