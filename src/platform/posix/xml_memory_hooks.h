// The libxml2 allocation functions that serve a scope of XML work (platform/xmlmemory.h) from
// the calling thread's SmallBlockPool, and hand every other allocation to the functions that
// were in place before.
#pragma once

#include <cstddef>

namespace platform::libxml {

// How often a scope ended with blocks of its pool still in use. Such a scope's chunks stay
// reserved for the rest of the process, so that what still uses them stays valid; after a few
// of them the pool is no longer used at all.
std::size_t AbandonedScopes() noexcept;

// Whether the calling thread's XML allocations come from its pool right now.
bool PoolServesThisThread() noexcept;

}  // namespace platform::libxml
