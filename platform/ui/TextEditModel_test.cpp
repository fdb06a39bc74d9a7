/*
 * Exercises the text field model through its public methods: typing, caret movement, selection,
 * limits, cleaning and masking. The samples mix accents and symbols of two and three bytes with
 * plain letters, so a mix-up of bytes and code points changes the expected text or count.
 */
#include "platform/ui/TextEditModel.h"

#include <gtest/gtest.h>

namespace platform::ui {
namespace {

TEST(TextEditModel, EditsByCodePointSoAccentsAreOneStep) {
    TextEditModel m;
    m.Insert("Jo");
    m.Insert("ã");
    m.Insert("o");
    EXPECT_EQ(m.text(), "João");
    EXPECT_EQ(m.length(), 4);
    // Puts the caret between "ã" and the last "o", so Backspace meets the two-byte letter.
    m.MoveLeft(false);
    m.Backspace();  // removes the whole "ã"
    EXPECT_EQ(m.text(), "Joo");
    m.Insert("é");
    EXPECT_EQ(m.text(), "Joéo");
    m.Home(false);
    m.Delete();
    EXPECT_EQ(m.text(), "oéo");
    m.End(false);
    m.MoveLeft(true);
    m.MoveLeft(true);
    EXPECT_EQ(m.selectedText(), "éo");
    // Two selected code points give way to two new ones, so the caret ends at 1 + 2 = 3.
    m.Insert("♠♥");
    EXPECT_EQ(m.text(), "o♠♥");
    EXPECT_EQ(m.caret(), 3);
}

TEST(TextEditModel, SelectionKeysAndReplacement) {
    TextEditModel m;
    m.SetText("Ação rápida");
    EXPECT_EQ(m.caret(), 11);
    m.SelectAll();
    EXPECT_EQ(m.selectedText(), "Ação rápida");
    m.MoveLeft(false);  // collapses to the start
    EXPECT_EQ(m.caret(), 0);
    EXPECT_FALSE(m.hasSelection());
    m.MoveRight(true);
    m.MoveRight(true);
    m.MoveRight(true);
    EXPECT_EQ(m.selectedText(), "Açã");
    m.Backspace();
    EXPECT_EQ(m.text(), "o rápida");
    // A position past the end is clamped to the 8 code points of "o rápida".
    m.SetCaret(100);
    EXPECT_EQ(m.caret(), 8);
}

TEST(TextEditModel, CharacterLimitCountsCodePointsAndCutsInput) {
    struct Case {
        const char* name;
        int limit;
        const char* start;
        const char* typed;
        const char* expected;
    };
    const Case cases[] = {
        {"fits", 5, "ab", "cd", "abcd"},
        {"cut at the limit", 5, "abc", "défg", "abcdé"},
        {"full", 3, "çãé", "x", "çãé"},
        {"no limit", 0, "", "Ótimo", "Ótimo"},
        {"set text is cut too", 4, "Sebastião", "", "Seba"},
    };
    // The limit is set before the text, so "Sebastião" is already cut to "Seba" by SetText. In the
    // second row the room is 5 - 3 = 2, so only "dé" of "défg" goes in.
    for (auto& c : cases) {
        TextEditModel m;
        m.setCharacterLimit(c.limit);
        m.SetText(c.start);
        m.Insert(c.typed);
        EXPECT_EQ(m.text(), c.expected) << c.name;
    }
    TextEditModel m;
    m.setCharacterLimit(3);
    m.SetText("abc");
    m.SetCaret(1);
    m.SetCaret(2, true);
    // The room is 3 - (3 - 1) = 1, so "é" replaces "b" and "z" is cut off.
    EXPECT_TRUE(m.Insert("éz"));  // replacing a selection frees its room
    EXPECT_EQ(m.text(), "aéc");
    m.SetText("ábcdef");
    m.setCharacterLimit(2);
    EXPECT_EQ(m.text(), "áb");
}

TEST(TextEditModel, DropsInvalidUtf8AndControlCharacters) {
    TextEditModel m;
    // A lead byte without its continuation, and two bytes of a three-byte sequence. The literals
    // are split because a hex escape would otherwise take in the following "b" or "d" as more
    // digits.
    m.Insert(std::string("a\xC3") + "b\n\tc\x7F" + "\xE2\x99" + "d");
    EXPECT_EQ(m.text(), "abcd");
    EXPECT_EQ(m.length(), 4);
}

TEST(TextEditModel, MasksEveryCodePoint) {
    TextEditModel m;
    m.SetText("señã");
    // Four code points in six bytes give four marks.
    EXPECT_EQ(m.Masked(), "****");
    EXPECT_EQ(m.Masked(U'•'), "••••");
}

}  // namespace
}  // namespace platform::ui
