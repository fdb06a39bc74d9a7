#pragma once

namespace platform::di {

class Container;

// A group of bindings installed together into one scope. Any class with InstallBindings(Container&)
// can be installed; this base is for installers kept behind a pointer.
class Installer {
  public:
    virtual ~Installer() = default;
    virtual void InstallBindings(Container& container) = 0;
};

}  // namespace platform::di
