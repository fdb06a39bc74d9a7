#pragma once
#include "platform/engine/Component.h"

namespace Varnel::BaseNetworking {
class NetConnection;
class NetMatchMaker;
}  // namespace Varnel::BaseNetworking

// On the menu: while the seat of a match this player lost the connection to can still be taken back,
// and once the room service can be reached again, a message offers the way back. Its OK joins the
// room, whose match scene then asks for the old seat (the match room's rejoin); its other button
// lets the seat go.
class RejoinOffer : public platform::engine::Component {
  public:
    // Optional: without the room services nothing is offered.
    void Constructor(Varnel::BaseNetworking::NetConnection* connection,
                     Varnel::BaseNetworking::NetMatchMaker* matchMaker);

    bool Offered() const { return offered_; }

    void Update() override;

  private:
    void Answer(int button);
    void Rejoin();

    Varnel::BaseNetworking::NetConnection* connection_ = nullptr;
    Varnel::BaseNetworking::NetMatchMaker* matchMaker_ = nullptr;
    bool offered_ = false;
};
