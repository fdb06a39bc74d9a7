#pragma once

namespace platform::di {

// Something a scope made that must release what it holds when the scope ends.
class IDisposable {
  public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

}  // namespace platform::di
