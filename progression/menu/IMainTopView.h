#pragma once
#include <string>

#include "progression/menu/HeaderAlign.h"

// The menu's top bar: a stack of panel titles that every full-screen panel pushes when it opens and
// pops when it closes. The menu registers it in the hub (VNTools::Register<IMainTopView>).
class IMainTopView {
  public:
    virtual ~IMainTopView() = default;
    virtual void ShowPanel(const std::string& title, HeaderAlign align, bool showCurrencies) = 0;
    // With one title or none left the bar returns home, counters shown whatever the argument.
    virtual void HidePanel(bool showCurrencies) = 0;
};

// The menu's equipped-character panel (registered as IMainCharacterView).
class IMainCharacterView {
  public:
    virtual ~IMainCharacterView() = default;
    // Refreshes level, class badge and experience bar from the records; the reward panel calls it
    // when it closes.
    virtual void CheckExperienceSlider() = 0;
};
