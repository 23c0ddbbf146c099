// The table of resources compiled into the module; cmake/EmbedResources.cmake generates its
// definition from the resource files.
#pragma once

#include <cstddef>

namespace platform::embedded {

struct Resource {
  const char* name;  // upper case
  const unsigned char* bytes;
  std::size_t size;
};

extern const Resource kResources[];
extern const std::size_t kResourceCount;

}  // namespace platform::embedded
