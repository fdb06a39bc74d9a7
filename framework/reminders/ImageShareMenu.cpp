/*
 * Makes a texture the size of the area; fractions are cut off, so 100.9 by 50.5 gives 100 by 50.
 */
#include "framework/reminders/ImageShareMenu.h"

#include "platform/render/Texture.h"
#include "platform/ui/RectTransform.h"

std::shared_ptr<platform::render::Texture> ImageShareMenu::ScreenTela() const {
    auto* area = img.Get();
    if (!area) return nullptr;
    return platform::render::Texture::Create(static_cast<int>(area->width()),
                                             static_cast<int>(area->height()));
}
