#include "table/seats/NickText.h"

#include <gtest/gtest.h>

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

}  // namespace
