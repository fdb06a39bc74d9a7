#pragma once
#include <optional>
#include <vector>

#include <SDL.h>

#include "platform/render/DrawList.h"

namespace platform::render {

class Camera;
class Renderer;

// Turns one frame's draw list into batched SDL geometry. Internal to the renderer.
class DrawExecutor {
  public:
    DrawExecutor(Renderer& renderer, const DrawList& list);
    ~DrawExecutor();
    void DrawWorld(const Camera& camera);
    void DrawUI();
    int geometryCalls() const { return calls_; }
    int copies() const { return copies_; }

  private:
    // Layer units (y up) to SDL pixels (y down).
    struct Mapping {
        float scale = 1, offsetX = 0, offsetY = 0;
        float height = 0;
        SDL_FPoint Map(engine::Vector3 p) const {
            return {p.x * scale + offsetX, height - (p.y * scale + offsetY)};
        }
    };
    struct Corner {
        engine::Vector2 local;
        SDL_FPoint uv;
        SDL_Color color;
    };

    void DrawItem(const DrawList::Item& item);
    void DrawSprite(const SpriteDraw& d);
    void DrawSpritePass(const SpriteDraw& d, SDL_Texture* texture, bool grayscale, SDL_Color color);
    void DrawText(const TextDraw& d);
    void SetClip(const std::optional<Rect>& clip);
    // `source` is the image `texture` was uploaded from (none for fills), `grayscale` its grey version.
    void Use(SDL_Texture* texture, const Texture* source = nullptr, bool grayscale = false);
    void Copy(const SDL_Rect& src, const SDL_FRect& dst, SDL_Color col, int flip);
    void Quad(const engine::Matrix4& m, const Corner (&c)[4]);
    // Whether the four corners share one colour (copies and fills stand in only for such quads).
    static bool OneColour(const Corner (&c)[4]);
    bool TurnedCopy(const SDL_FPoint (&p)[4], const Corner (&c)[4]);
    bool CopyRect(const SDL_FPoint (&p)[4], const Corner (&c)[4]);
    void Fan(const engine::Matrix4& m, const std::vector<Corner>& points);
    std::optional<Pixel> PlainColor(const Sprite& sprite, const Corner (&c)[4]);
    void Flush();

    Renderer& renderer_;
    const DrawList& list_;
    Mapping map_;
    SDL_Texture* texture_ = nullptr;
    const Texture* source_ = nullptr;
    bool sourceGray_ = false;
    std::optional<SDL_Rect> clip_;
    bool clipSet_ = false;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    int calls_ = 0;
    int copies_ = 0;
};

}  // namespace platform::render
