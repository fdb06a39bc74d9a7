#pragma once
#include "framework/panels/BaseView.h"

// One of the developer tools' stacked test panels.
class DeveloperStackPanel : public BaseView {
  public:
    void Awake() override { Init(); }

  protected:
    void CheckOpenPanel() override {}
    void CheckClosePanel() override {}
};
