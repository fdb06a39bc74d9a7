#pragma once
#include <string>

#include "framework/hub/IResourceService.h"
#include "platform/assets/Loader.h"

namespace Varnel::Games {

// Loads resources of one type from a folder of the packaged resources; every path asked for is
// cached, a miss included, so each path is looked up once.
template <class T>
class ResourceService : public IResourceService<T> {
  public:
    using Pointer = typename IResourceService<T>::Pointer;
    explicit ResourceService(std::string baseFolder)
        : loader_(baseFolder), baseFolder_(std::move(baseFolder)) {}

    const std::string& BaseFolder() const { return baseFolder_; }
    Pointer Load(const std::string& path) override { return loader_.Load(path); }
    void Dispose() override { loader_.UnloadAll(); }
    const platform::assets::Loader<T>& loader() const { return loader_; }

  private:
    platform::assets::Loader<T> loader_;
    std::string baseFolder_;
};

}  // namespace Varnel::Games
