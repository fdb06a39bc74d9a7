#pragma once
#include <utility>
#include <vector>

#include "platform/engine/Random.h"

// Where weighted draws take their numbers. The game's is a stream of the world's random source; a
// test scripts the numbers and may look at what each draw was made over.
class IDrawSource {
  public:
    virtual ~IDrawSource() = default;
    // Uniform in [0, 1).
    virtual double Unit() = 0;
    // When true, each draw first hands its tickets (key as a number, weight) to Seen.
    virtual bool WantsTickets() const { return false; }
    virtual void Seen(const std::vector<std::pair<long long, double>>& /*tickets*/) {}
};

class RandomDrawSource : public IDrawSource {
  public:
    explicit RandomDrawSource(platform::engine::Random random) : random_(std::move(random)) {}
    double Unit() override { return random_.Unit(); }
    platform::engine::Random& random() { return random_; }

  private:
    platform::engine::Random random_;
};
