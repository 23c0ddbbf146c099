// A single thread's pool of small memory blocks, for the XML libraries' many small objects
// (nodes, attributes, names, node sets) during one piece of work.
//
// Blocks are carved from a few large chunks, each twice the size of the one before, and a
// released block goes onto a list of blocks of its size, from which the next request of that
// size is served first. So the work's many allocations and frees cost a few instructions each,
// touch no lock and leave no scattered free memory behind; the heap sees a handful of chunk
// allocations. When the work is over and every block is back, Recycle() starts the pool over,
// keeping the first chunks for the next piece of work.
//
// Not thread-safe: one pool belongs to one thread.
#pragma once

#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform::libxml {

class SmallBlockPool {
 public:
  // The largest request the pool serves; larger ones go to the heap.
  static constexpr std::size_t kLargestRequest = 1016;
  // What Recycle() keeps of the chunks (the first four: 64, 128, 256 and 512 KiB, which hold the
  // work of an order of some 20 KB whole).
  static constexpr std::size_t kKeptBytes = 960 * 1024;

  static constexpr std::size_t kMaxChunks = 24;

  struct Chunk {
    char* base = nullptr;
    std::size_t size = 0;
  };

  SmallBlockPool() noexcept = default;
  ~SmallBlockPool();
  SmallBlockPool(const SmallBlockPool&) = delete;
  SmallBlockPool& operator=(const SmallBlockPool&) = delete;

  // A block of at least `size` bytes, aligned as malloc aligns; null when the request is too
  // large for the pool or no chunk can be had (the caller then goes to the heap).
  void* Allocate(std::size_t size) noexcept {
    if (size > kLargestRequest) return nullptr;
    const std::size_t sizeClass = (size + kHeader + kGranule - 1) / kGranule;
    void* block = free_[sizeClass];
    if (block == nullptr) return Carve(sizeClass);
    Unpoison(block, sizeClass * kGranule - kHeader);
    std::memcpy(&free_[sizeClass], block, sizeof(void*));
    ++live_;
    return block;
  }
  // Whether the block lies in one of this pool's chunks.
  bool Owns(const void* block) const noexcept {
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    for (std::size_t i = chunkCount_; i-- > 0;) {  // the last chunks are the largest
      if (address - reinterpret_cast<std::uintptr_t>(chunks_[i].base) < chunks_[i].size) {
        return true;
      }
    }
    return false;
  }
  // Gives back a block of this pool.
  void Release(void* block) noexcept {
    const std::size_t sizeClass = ClassOf(block);
    std::memcpy(block, &free_[sizeClass], sizeof(void*));
    free_[sizeClass] = block;
    --live_;
    Poison(block, sizeClass * kGranule - kHeader);
  }
  // The usable size of a block that some pool handed out.
  static std::size_t CapacityOf(const void* block) noexcept {
    return ClassOf(block) * kGranule - kHeader;
  }

  std::size_t LiveBlocks() const noexcept { return live_; }
  std::size_t ChunkCount() const noexcept { return chunkCount_; }
  const Chunk& ChunkAt(std::size_t index) const noexcept { return chunks_[index]; }

  // Every block free again; the first chunks up to kKeptBytes stay, the rest go to the heap.
  // Only when no block is in use.
  void Recycle() noexcept;
  // The chunks now belong to someone else (blocks in them are still in use); the pool starts
  // empty and frees none of them.
  void Forget() noexcept;

 private:
  static constexpr std::size_t kGranule = 16;
  static constexpr std::size_t kHeader = 8;  // the size class, right before the block
  static constexpr std::size_t kClasses = (kLargestRequest + kHeader) / kGranule;
  static constexpr std::size_t kFirstChunk = 64 * 1024;

  // Under AddressSanitizer a block the pool holds is poisoned, so that a use after its release
  // is still reported; elsewhere these do nothing.
  static void Poison(void* memory, std::size_t size) noexcept {
    static_cast<void>(memory);
    static_cast<void>(size);
    ASAN_POISON_MEMORY_REGION(memory, size);
  }
  static void Unpoison(void* memory, std::size_t size) noexcept {
    static_cast<void>(memory);
    static_cast<void>(size);
    ASAN_UNPOISON_MEMORY_REGION(memory, size);
  }
  static std::size_t ClassOf(const void* block) noexcept {
    std::uint64_t sizeClass = 0;
    std::memcpy(&sizeClass, static_cast<const char*>(block) - kHeader, sizeof sizeClass);
    return static_cast<std::size_t>(sizeClass);
  }

  void* Carve(std::size_t sizeClass) noexcept;
  bool NextChunk(std::size_t bytes) noexcept;
  void StartAt(std::size_t chunk) noexcept;
  void KeepChunks(std::size_t count) noexcept;

  Chunk chunks_[kMaxChunks];
  std::size_t chunkCount_ = 0;
  std::size_t current_ = 0;  // the chunk blocks are carved from
  char* next_ = nullptr;     // the next block's header in that chunk
  char* end_ = nullptr;
  void* free_[kClasses + 1] = {};  // per size class, the released blocks as a linked list
  std::size_t live_ = 0;
};

}  // namespace platform::libxml
