#include "table/waiting/StartingGameView.h"

#include <gtest/gtest.h>

TEST(StartingGameView, CountDownTextPutsTheNumberInOrange) {
    EXPECT_EQ(Varnel::Games::StartingGameView::CountDownText(3), "A PARTIDA COMEÇA EM  <#FF8000>3</color> ");
}
