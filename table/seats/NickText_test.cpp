#include "table/seats/NickText.h"

#include <gtest/gtest.h>

#include "platform/render/RichText.h"

namespace {

using Varnel::Games::NickText;

TEST(NickText, CutsByCharactersNotBytes) {
    struct Case {
        const char* nick;
        int length;
        const char* shown;
    } cases[] = {
        {"Ana", 14, "Ana"},
        {"", 14, ""},
        {"Maria Aparecida", 14, "Maria Aparecid…"},
        {"ÇÃÕÉÍÓÚçãõéíóúà", 14, "ÇÃÕÉÍÓÚçãõéíóú…"},
        {"João♠♥", 5, "João♠…"},
        {"abc", 0, "…"},
        {"abc", -3, "…"},
    };
    for (const auto& c : cases) EXPECT_EQ(NickText::Cut(c.nick, c.length), c.shown) << c.nick;
}

// Another player's text is cut to twenty characters before it is escaped, so the cut can never
// split the escape, and whatever tags it holds are drawn as typed, in the surrounding style.
TEST(NickText, ShownTextIsCutThenDrawnAsTyped) {
    struct Case {
        const char* text;
        const char* visible;
    } cases[] = {
        {"Ana", "Ana"},
        {"", ""},
        {"12345678901234567890", "12345678901234567890"},
        {"123456789012345678901", "12345678901234567890"},
        {"ÇÃÕÉÍÓÚçãõéíóúàÇÃÕÉÍÓ", "ÇÃÕÉÍÓÚçãõéíóúàÇÃÕÉÍ"},
        {"<b>Ana</b>", "<b>Ana</b>"},
        {"<color=#FF0000>Vermelho</color>", "<color=#FF0000>Verme"},
        {"<noparse>", "<noparse>"},
    };
    const platform::render::RunStyle base;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto shown = NickText::Shown(c.text);
        EXPECT_EQ(platform::render::StripRichText(shown), c.visible);
        for (const auto& run : platform::render::ParseRichText(shown, base)) EXPECT_EQ(run.style, base);
    }
}

}  // namespace
