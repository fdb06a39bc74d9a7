#pragma once
#include "framework/panels/BaseView.h"

// Stands where the support form will be: a title and a close button, opened by the splash screen's
// report button.
class ReportPlaceholderView : public BaseView {
  public:
    void Awake() override { Init(); }

  protected:
    void CheckOpenPanel() override {}
    void CheckClosePanel() override {}
};
