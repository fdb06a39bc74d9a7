#pragma once
#include <utility>

#include "match/engine/IAsyncNetRequest.h"
#include "platform/engine/Clock.h"

namespace Varnel::Games {

// The game clock a request measures its time limit on: the given one, or the running world's.
// Throws std::logic_error when neither exists (a request made outside any world).
const platform::engine::Clock& ResolveRequestClock(const platform::engine::Clock* clock);

// A decision asked of a seat. A step routine co_awaits it: the wait ends as soon as it is answered
// or when its time limit (counted from creation, on the game clock) has passed. The creator then
// calls AutoRespond so a timed-out request takes its default answer. Requests are never reused,
// and a routine waits on the object itself, so it is neither copied nor moved.
template <class T>
class AsyncNetRequest : public IAsyncNetRequest<T> {
  public:
    AsyncNetRequest(T defaultAnswer, float maxWait, const platform::engine::Clock* clock = nullptr)
        : _defaultAnswer(std::move(defaultAnswer)),
          _clock(&ResolveRequestClock(clock)),
          _endTime(_clock->timeAsDouble() + maxWait),
          _maxWait(maxWait) {}
    AsyncNetRequest(const AsyncNetRequest&) = delete;
    AsyncNetRequest& operator=(const AsyncNetRequest&) = delete;

    // False once answered; otherwise true while the game clock is below the end time.
    virtual bool keepWaiting() const { return !_isAnswered && _clock->timeAsDouble() < _endTime; }

    // T's default value until answered.
    const T& Answer() const override { return _answer; }
    bool IsAnswered() const override { return _isAnswered; }
    // A later answer replaces an earlier one.
    void Respond(T answer) override {
        _answer = std::move(answer);
        _isAnswered = true;
    }

    // Answers with the default through the virtual Respond, unless already answered.
    void AutoRespond() {
        if (!_isAnswered) Respond(_defaultAnswer);
    }

    const T& DefaultAnswer() const { return _defaultAnswer; }
    float MaxWait() const { return _maxWait; }
    // Seconds of the game clock.
    double EndTime() const { return _endTime; }

  private:
    T _answer{};
    T _defaultAnswer;
    bool _isAnswered = false;
    const platform::engine::Clock* _clock;
    double _endTime;
    float _maxWait;
};

}  // namespace Varnel::Games
