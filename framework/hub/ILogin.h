#pragma once
#include "framework/hub/HubService.h"

// The record load of the signed-in player (reads or creates the records, then opens the menu).
class ILogin {
  public:
    virtual ~ILogin() = default;
    virtual void LoadUser() = 0;
};
