/*
 * Builds slash-separated resource paths from loose tokens and hands them to a resource service, so
 * callers need not format paths themselves.
 */
#pragma once
#include <fmt/format.h>

#include <string>

#include "framework/hub/IResourceService.h"

namespace Varnel::Games {

class ResourceServiceExtensions {
  public:
    // The tokens joined by "/" (Front, 3, 5 give "Front/3/5").
    template <class First, class... Rest>
    static std::string Path(const First& first, const Rest&... rest) {
        // The first token goes in without a slash, so a single token stays as it is.
        std::string path = fmt::format("{}", first);
        ((path += fmt::format("/{0}", rest)), ...);
        return path;
    }

    template <class T, class... Tokens>
    static typename IResourceService<T>::Pointer Load(IResourceService<T>& service, const Tokens&... tokens) {
        return service.Load(Path(tokens...));
    }
};

}  // namespace Varnel::Games
