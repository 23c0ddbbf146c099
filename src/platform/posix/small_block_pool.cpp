#include "platform/posix/small_block_pool.h"

#include <cstdlib>
#include <cstring>

namespace platform::libxml {

SmallBlockPool::~SmallBlockPool() {
  for (std::size_t i = 0; i < chunkCount_; ++i) {
    Unpoison(chunks_[i].base, chunks_[i].size);
    std::free(chunks_[i].base);
  }
}

// Block layout: an 8-byte header with the size class, then the block; a class-c block takes
// 16*c bytes. Carving starts 8 bytes into a chunk, so every block is 16-byte aligned.
void* SmallBlockPool::Carve(std::size_t sizeClass) noexcept {
  const std::size_t bytes = sizeClass * kGranule;
  if (static_cast<std::size_t>(end_ - next_) < bytes && !NextChunk(bytes)) return nullptr;
  char* header = next_;
  next_ += bytes;
  Unpoison(header, bytes);
  const std::uint64_t stored = sizeClass;
  std::memcpy(header, &stored, sizeof stored);
  ++live_;
  return header + kHeader;
}

// The next kept chunk, or a new one twice the size of the last.
bool SmallBlockPool::NextChunk(std::size_t bytes) noexcept {
  if (current_ + 1 < chunkCount_) {
    StartAt(current_ + 1);
    return true;
  }
  if (chunkCount_ == kMaxChunks) return false;
  std::size_t size = chunkCount_ == 0 ? kFirstChunk : chunks_[chunkCount_ - 1].size * 2;
  while (size < bytes + kHeader) size *= 2;
  auto* base = static_cast<char*>(std::malloc(size));
  if (base == nullptr) return false;
  Poison(base, size);
  chunks_[chunkCount_++] = {base, size};
  StartAt(chunkCount_ - 1);
  return true;
}

void SmallBlockPool::StartAt(std::size_t chunk) noexcept {
  current_ = chunk;
  next_ = chunks_[chunk].base + kHeader;
  end_ = chunks_[chunk].base + chunks_[chunk].size;
}

void SmallBlockPool::Recycle() noexcept {
  std::size_t kept = 0;
  std::size_t bytes = 0;
  while (kept < chunkCount_ && bytes + chunks_[kept].size <= kKeptBytes) {
    bytes += chunks_[kept].size;
    Poison(chunks_[kept].base, chunks_[kept].size);
    ++kept;
  }
  for (std::size_t i = kept; i < chunkCount_; ++i) {
    Unpoison(chunks_[i].base, chunks_[i].size);
    std::free(chunks_[i].base);
  }
  KeepChunks(kept);
}

void SmallBlockPool::Forget() noexcept { KeepChunks(0); }

// The first `count` chunks stay the pool's, every block in them free, carving from the first.
void SmallBlockPool::KeepChunks(std::size_t count) noexcept {
  for (std::size_t i = count; i < chunkCount_; ++i) chunks_[i] = {};
  chunkCount_ = count;
  for (void*& list : free_) list = nullptr;
  live_ = 0;
  if (chunkCount_ > 0) {
    StartAt(0);
  } else {
    current_ = 0;
    next_ = end_ = nullptr;
  }
}

}  // namespace platform::libxml
