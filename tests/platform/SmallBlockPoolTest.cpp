// The pool that serves the XML libraries' small blocks during one piece of work.
#include "platform/posix/small_block_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using platform::libxml::SmallBlockPool;

// The sizes lie on and around multiples of 8 and 16, from an empty request up to 1016 bytes. Even
// a request for 0 bytes must give a real block of its own.
TEST(SmallBlockPool, BlocksAreAlignedDistinctAndAsLargeAsAsked) {
  SmallBlockPool pool;
  std::vector<std::pair<unsigned char*, std::size_t>> blocks;
  for (std::size_t size : {0U, 1U, 7U, 8U, 9U, 15U, 16U, 17U, 100U, 500U, 1000U, 1016U}) {
    auto* block = static_cast<unsigned char*>(pool.Allocate(size));
    ASSERT_NE(block, nullptr) << size;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0U) << size;
    EXPECT_GE(SmallBlockPool::CapacityOf(block), size);
    EXPECT_TRUE(pool.Owns(block));
    // The whole capacity is filled, not just the bytes asked for, with the block's index as the
    // pattern. Twelve blocks use the values 0 to 11, so an overlap shows up as a foreign value in
    // the check below.
    std::memset(block, static_cast<int>(blocks.size()), SmallBlockPool::CapacityOf(block));
    blocks.emplace_back(block, SmallBlockPool::CapacityOf(block));
  }
  // No block overwrote another.
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    for (std::size_t byte = 0; byte < blocks[i].second; ++byte) {
      ASSERT_EQ(blocks[i].first[byte], i) << "block " << i << " byte " << byte;
    }
  }
  EXPECT_EQ(pool.LiveBlocks(), blocks.size());
  for (auto& [block, capacity] : blocks) pool.Release(block);
  EXPECT_EQ(pool.LiveBlocks(), 0U);
}

TEST(SmallBlockPool, LargeRequestsAndForeignBlocksAreNotItsOwn) {
  SmallBlockPool pool;
  // A request one byte over the limit is answered with null, which leaves the caller to get the
  // memory elsewhere.
  EXPECT_EQ(pool.Allocate(SmallBlockPool::kLargestRequest + 1), nullptr);
  void* heap = std::malloc(32);
  EXPECT_FALSE(pool.Owns(heap));
  std::free(heap);
}

TEST(SmallBlockPool, AReleasedBlockServesTheNextRequestOfItsSize) {
  SmallBlockPool pool;
  void* first = pool.Allocate(40);
  void* other = pool.Allocate(200);
  pool.Release(first);
  EXPECT_EQ(pool.Allocate(33), first) << "33 and 40 bytes share a size class";
  // The released block is in use again after the line above, so another request of the same class
  // must get a different address.
  EXPECT_NE(pool.Allocate(40), first);
  pool.Release(other);
  EXPECT_EQ(pool.Allocate(190), other);
}

TEST(SmallBlockPool, RecycleKeepsTheFirstChunksAndStartsOver) {
  SmallBlockPool pool;
  std::vector<void*> blocks;
  for (int i = 0; i < 3000; ++i) blocks.push_back(pool.Allocate(1000));  // about 3 MB
  std::size_t expectedKept = 0;
  std::size_t keptBytes = 0;
  // Counts the leading chunks that fit whole into kKeptBytes. The 3000 blocks have to take more
  // than that, because the loop ends only at a chunk that no longer fits.
  while (keptBytes + pool.ChunkAt(expectedKept).size <= SmallBlockPool::kKeptBytes) {
    keptBytes += pool.ChunkAt(expectedKept++).size;
  }
  ASSERT_GT(pool.ChunkCount(), expectedKept);
  for (void* block : blocks) pool.Release(block);
  pool.Recycle();
  EXPECT_EQ(pool.ChunkCount(), expectedKept);
  // Carving starts again at the first chunk, and goes on through the kept ones.
  const SmallBlockPool::Chunk first = pool.ChunkAt(0);
  auto* block = static_cast<char*>(pool.Allocate(16));
  EXPECT_LT(block - first.base, 64);
  // Reckons 1024 bytes for each block of 1000 and leaves a tenth spare for the unused ends of
  // chunks. With 1048576 kept bytes this would be 1024 * 9 / 10 = 921 blocks.
  const std::size_t fitting = keptBytes / 1024 * 9 / 10;
  for (std::size_t i = 0; i < fitting; ++i) pool.Allocate(1000);
  EXPECT_EQ(pool.ChunkCount(), expectedKept) << fitting << " KB fit into the kept chunks";
  // The extra one is the 16-byte block. The sum also shows that the count started from zero after
  // Recycle.
  EXPECT_EQ(pool.LiveBlocks(), fitting + 1);
}

TEST(SmallBlockPool, ForgottenChunksAreNoLongerItsOwn) {
  SmallBlockPool pool;
  void* block = pool.Allocate(64);
  std::vector<SmallBlockPool::Chunk> chunks;
  // The chunk records are copied before Forget, because the pool cannot list the chunks afterwards
  // and the test has to free them itself.
  for (std::size_t i = 0; i < pool.ChunkCount(); ++i) chunks.push_back(pool.ChunkAt(i));
  pool.Forget();
  EXPECT_FALSE(pool.Owns(block));
  EXPECT_EQ(pool.LiveBlocks(), 0U);
  EXPECT_EQ(SmallBlockPool::CapacityOf(block), 72U) << "a forgotten block still knows its size";
  EXPECT_NE(pool.Allocate(64), block) << "a new chunk serves the next request";
  // Freed last: CapacityOf still reads the forgotten block, and as long as the old chunk is
  // allocated the heap cannot hand out its address again for the new one.
  for (const SmallBlockPool::Chunk& chunk : chunks) std::free(chunk.base);
}

}  // namespace
