#pragma once

namespace Varnel::Games {

// What a seat sees of its pending request.
template <class T>
class IAsyncNetRequest {
  public:
    virtual ~IAsyncNetRequest() = default;
    virtual const T& Answer() const = 0;
    virtual bool IsAnswered() const = 0;
    virtual void Respond(T answer) = 0;
};

}  // namespace Varnel::Games
