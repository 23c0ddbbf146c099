// libxml2 takes its memory through five process-wide functions (xmlGcMemSetup). They are set
// once, at the first scope of XML work, to the functions below: inside a scope a request comes
// from the thread's own pool, any other request goes on to the functions that were set before
// (the C library's, or a host's own), and a block is given back to whichever made it. The
// module stays loaded from then on, since libxml2 keeps calling this code.
#include "platform/posix/xml_memory_hooks.h"

#include <libxml/xmlerror.h>
#include <libxml/xmlmemory.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/posix/libxml_support.h"
#include "platform/posix/small_block_pool.h"
#include "platform/selfmodule.h"
#include "platform/xmlmemory.h"

namespace platform::libxml {
namespace {

// The functions in place before ours, stored once before ours are set. libxml2 reads its own
// five without any ordering, so a thread that already calls ours may not yet see this store;
// until it does it reads the C library's, which are libxml2's defaults.
// (libxml2's own pointer types carry allocation attributes, which a template argument drops.)
using FreeFunction = void (*)(void*);
using MallocFunction = void* (*)(std::size_t);
using ReallocFunction = void* (*)(void*, std::size_t);
using StrdupFunction = char* (*)(const char*);
struct PreviousFunctions {
  std::atomic<FreeFunction> free{std::free};
  std::atomic<MallocFunction> malloc{std::malloc};
  std::atomic<MallocFunction> mallocAtomic{std::malloc};
  std::atomic<ReallocFunction> realloc{std::realloc};
  std::atomic<StrdupFunction> strdup{::strdup};

  // Takes libxml2's current five; false when it has none to give.
  bool TakeCurrent() noexcept {
    xmlFreeFunc currentFree = nullptr;
    xmlMallocFunc currentMalloc = nullptr;
    xmlMallocFunc currentMallocAtomic = nullptr;
    xmlReallocFunc currentRealloc = nullptr;
    xmlStrdupFunc currentStrdup = nullptr;
    if (xmlGcMemGet(&currentFree, &currentMalloc, &currentMallocAtomic, &currentRealloc,
                    &currentStrdup) != 0 ||
        currentFree == nullptr || currentMalloc == nullptr || currentMallocAtomic == nullptr ||
        currentRealloc == nullptr || currentStrdup == nullptr) {
      return false;
    }
    free.store(currentFree, std::memory_order_release);
    malloc.store(currentMalloc, std::memory_order_release);
    mallocAtomic.store(currentMallocAtomic, std::memory_order_release);
    realloc.store(currentRealloc, std::memory_order_release);
    strdup.store(currentStrdup, std::memory_order_release);
    return true;
  }
};
PreviousFunctions gPrevious;

void* PreviousMalloc(std::size_t size) {
  return gPrevious.malloc.load(std::memory_order_acquire)(size);
}
void* PreviousMallocAtomic(std::size_t size) {
  return gPrevious.mallocAtomic.load(std::memory_order_acquire)(size);
}
void PreviousFree(void* block) { gPrevious.free.load(std::memory_order_acquire)(block); }
void* PreviousRealloc(void* block, std::size_t size) {
  return gPrevious.realloc.load(std::memory_order_acquire)(block, size);
}
char* PreviousStrdup(const char* text) {
  return gPrevious.strdup.load(std::memory_order_acquire)(text);
}
std::atomic<bool> gHooksSet{false};
std::mutex gSetLock;

// Scopes that serve from a pool right now, on any thread. While there are none, and no scope
// was ever abandoned, no block of a pool is in use anywhere, and every call goes straight on to
// the previous functions without looking at the thread's state: the host's own use of libxml2
// pays one load for the module being there.
std::atomic<int> gScopesServing{0};

// The calling thread's scope and pool, read by every allocation of the thread: plain data, so
// that reading it costs no check of a constructor having run.
struct ThreadState {
  SmallBlockPool* pool = nullptr;
  int depth = 0;         // nested scopes
  bool serving = false;  // the outermost scope took the pool
  bool retired = false;  // the pool holds blocks of an ended scope and serves no more
};
thread_local ThreadState tState;

// Owns the thread's pool and frees its chunks when the thread ends; a retired pool still holds
// blocks in use and is left as it is.
struct PoolOwner {
  std::unique_ptr<SmallBlockPool> pool;
  ~PoolOwner() {
    tState.pool = nullptr;
    if (tState.retired) static_cast<void>(pool.release());
  }
};
thread_local PoolOwner tPoolOwner;

// Chunks of scopes that ended with blocks still in use. They are never freed or reused; a
// block in them is released as a no-op, from any thread.
// After kMaxAbandonedScopes no scope takes a pool any more; scopes that were already running
// then may still end the same way, for which there is room up to kAbandonedRoom pools.
constexpr std::size_t kMaxAbandonedScopes = 4;
constexpr std::size_t kAbandonedRoom = 64;
constexpr std::size_t kMaxAbandonedChunks = kAbandonedRoom * SmallBlockPool::kMaxChunks;
struct Abandoned {
  std::mutex lock;
  SmallBlockPool::Chunk chunks[kMaxAbandonedChunks];
  std::size_t chunkCount = 0;
  std::atomic<std::size_t> scopes{0};
  std::atomic<bool> any{false};
};
Abandoned gAbandoned;

bool AnyPoolBlocks() noexcept {
  return gScopesServing.load(std::memory_order_relaxed) != 0 ||
         gAbandoned.any.load(std::memory_order_relaxed);
}

bool IsAbandoned(const void* block) noexcept {
  if (!gAbandoned.any.load(std::memory_order_acquire)) return false;
  const std::lock_guard<std::mutex> hold(gAbandoned.lock);
  const auto address = reinterpret_cast<std::uintptr_t>(block);
  for (std::size_t i = 0; i < gAbandoned.chunkCount; ++i) {
    const SmallBlockPool::Chunk& chunk = gAbandoned.chunks[i];
    if (address - reinterpret_cast<std::uintptr_t>(chunk.base) < chunk.size) return true;
  }
  return false;
}

// Returns false when there is no room left: the thread then keeps the pool, never serves from
// it again, and still recognises its blocks.
bool Abandon(SmallBlockPool& pool) noexcept {
  gAbandoned.scopes.fetch_add(1, std::memory_order_acq_rel);
  {
    const std::lock_guard<std::mutex> hold(gAbandoned.lock);
    if (gAbandoned.chunkCount + pool.ChunkCount() > kMaxAbandonedChunks) return false;
    for (std::size_t i = 0; i < pool.ChunkCount(); ++i) {
      gAbandoned.chunks[gAbandoned.chunkCount++] = pool.ChunkAt(i);
    }
    gAbandoned.any.store(true, std::memory_order_release);
  }
  pool.Forget();
  return true;
}

bool PoolAllowed() noexcept {
  return gAbandoned.scopes.load(std::memory_order_acquire) < kMaxAbandonedScopes;
}

// The thread's pool while a scope serves from it; the process-wide check comes first, so that
// no thread's state is read while no scope serves anywhere.
SmallBlockPool* ServingPool() noexcept {
  return AnyPoolBlocks() && tState.serving ? tState.pool : nullptr;
}

// A block of the serving pool, or null: no scope serves, or the request is not the pool's.
void* FromServingPool(std::size_t size) noexcept {
  SmallBlockPool* pool = ServingPool();
  return pool != nullptr ? pool->Allocate(size) : nullptr;
}

void* PoolMalloc(std::size_t size) {
  void* block = FromServingPool(size);
  return block != nullptr ? block : PreviousMalloc(size);
}

void* PoolMallocAtomic(std::size_t size) {
  void* block = FromServingPool(size);
  return block != nullptr ? block : PreviousMallocAtomic(size);
}

bool OwnedByThisThread(const void* block) noexcept {
  return tState.pool != nullptr && tState.pool->Owns(block);
}

void PoolFree(void* block) {
  if (block == nullptr) return;
  if (!AnyPoolBlocks()) {
    PreviousFree(block);
  } else if (OwnedByThisThread(block)) {
    tState.pool->Release(block);
  } else if (!IsAbandoned(block)) {
    PreviousFree(block);
  }
}

void* PoolRealloc(void* block, std::size_t size) {
  if (!AnyPoolBlocks()) return PreviousRealloc(block, size);
  if (block == nullptr) return PoolMalloc(size);
  const bool owned = OwnedByThisThread(block);
  if (!owned && !IsAbandoned(block)) return PreviousRealloc(block, size);
  const std::size_t capacity = SmallBlockPool::CapacityOf(block);
  if (size <= capacity) return block;
  void* grown = PoolMalloc(size);
  if (grown == nullptr) return nullptr;  // the block stays as it was, as realloc leaves it
  std::memcpy(grown, block, capacity);
  if (owned) tState.pool->Release(block);
  return grown;
}

char* PoolStrdup(const char* text) {
  if (ServingPool() == nullptr) return PreviousStrdup(text);
  const std::size_t size = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(PoolMalloc(size));
  if (copy != nullptr) std::memcpy(copy, text, size);
  return copy;
}

bool SetHooks() noexcept {
  if (gHooksSet.load(std::memory_order_acquire)) return true;
  const std::lock_guard<std::mutex> hold(gSetLock);
  if (gHooksSet.load(std::memory_order_relaxed)) return true;
  if (!gPrevious.TakeCurrent()) return false;
  // Once set, libxml2 may call this code from any thread at any time.
  PinSelfModule();
  if (xmlGcMemSetup(PoolFree, PoolMalloc, PoolMallocAtomic, PoolRealloc, PoolStrdup) != 0) {
    return false;
  }
  gHooksSet.store(true, std::memory_order_release);
  return true;
}

// The thread's pool, made on its first scope.
SmallBlockPool* ThreadPool() noexcept {
  if (tState.pool == nullptr) {
    tPoolOwner.pool.reset(new (std::nothrow) SmallBlockPool());
    tState.pool = tPoolOwner.pool.get();
  }
  return tState.pool;
}

bool BeginServing() noexcept {
  if (tState.retired || !PoolAllowed()) return false;
  try {
    EnsureLibrariesReady();
  } catch (...) {
    return false;
  }
  if (!SetHooks() || ThreadPool() == nullptr) return false;
  gScopesServing.fetch_add(1, std::memory_order_relaxed);
  return true;
}

void EndServing() noexcept {
  tState.serving = false;
  // The thread's last libxml2 error may hold texts made in the pool.
  xmlResetLastError();
  SmallBlockPool& pool = *tState.pool;
  if (pool.LiveBlocks() == 0) {
    pool.Recycle();
  } else if (!Abandon(pool)) {
    tState.retired = true;
  }
  gScopesServing.fetch_sub(1, std::memory_order_relaxed);
}

}  // namespace

std::size_t AbandonedScopes() noexcept {
  return gAbandoned.scopes.load(std::memory_order_acquire);
}

bool PoolServesThisThread() noexcept { return ServingPool() != nullptr; }

}  // namespace platform::libxml

namespace platform {

XmlWorkMemory::XmlWorkMemory() noexcept {
  if (libxml::tState.depth++ > 0) return;
  libxml::tState.serving = libxml::BeginServing();
}

XmlWorkMemory::~XmlWorkMemory() {
  if (--libxml::tState.depth > 0 || !libxml::tState.serving) return;
  libxml::EndServing();
}

}  // namespace platform
