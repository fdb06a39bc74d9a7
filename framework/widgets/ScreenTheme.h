#pragma once
#include "framework/widgets/UiLayout.h"

using Varnel::Games::UiLayout;
using Varnel::Games::UiRow;

// The one theme of the app's screens, for UiLayout::Build.
const Varnel::Games::UiTheme& ScreenTheme();
