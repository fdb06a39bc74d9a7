#pragma once
#include "framework/hub/ILogin.h"

// Until the records are read from the database: the menu opens behind the themed fade and the
// presence heartbeat starts.
class LoginStandIn : public HubService<ILogin> {
  public:
    int loads = 0;
    void LoadUser() override;
};
