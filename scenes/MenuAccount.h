#pragma once
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

class AccountView;

// The menu's "CONTA" button, with its badge while the address is not verified, and the account
// panel it opens.
AccountView* BuildMenuAccount(platform::engine::World& world, platform::engine::GameObject& content);
