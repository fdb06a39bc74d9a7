#pragma once
#include <string>

#include "platform/assets/Loader.h"
#include "platform/di/Disposable.h"

namespace Varnel::Games {

// A cached loader of packaged resources of one type.
template <class T>
class IResourceService : public platform::di::IDisposable {
  public:
    using Pointer = typename platform::assets::Loader<T>::Pointer;
    virtual Pointer Load(const std::string& path) = 0;
};

}  // namespace Varnel::Games
