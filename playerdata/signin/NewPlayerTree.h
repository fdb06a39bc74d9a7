#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend/Database.h"

// The record tree of a new player as one multi-path update at the database root: the player
// number's reverse index and the full default tree under Players/{uid}.
class NewPlayerTree {
  public:
    static constexpr std::size_t kPaths = 112;

    // What varies from one newcomer to the next: the account, the number, the local copies of
    // the nick, the name allowance, the tutorials and the pending tokens, and the online times.
    struct Inputs {
        std::string uid;
        std::string number;
        std::string nickName;
        int canChangeName = 0;  // preferences: only 1 counts as true
        int tutorialMineiro = 0;
        int tutorialPaulistaClean = 0;
        int tutorialPaulistaDirty = 0;
        int tokensToReceive = 0;
        std::int64_t registrationTicks = 0;
        std::int64_t lastActivityTicks = 0;
        std::int64_t seasonEndTicks = 0;
    };

    // The 112 paths in table order.
    static platform::backend::UpdateMap Build(const Inputs& inputs);
};
