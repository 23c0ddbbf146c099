// The registry of live interface objects: slots taken in order, grown by four, reused after a
// release, and dropped as a whole without touching the objects.
#include <gtest/gtest.h>

#include <vector>

#include "HostedFrame.h"
#include "Ref.h"
#include "frame/intfcom.h"
#include "frame/intfcom_state.h"

namespace {

using frame::tInterfaceCommon;
using ObjectRef = qp6::Ref<tInterfaceCommon>;

class Registry : public frametest::HostedFrame {
 protected:
  // A new object held by one reference, as the host holds the one it was handed.
  static ObjectRef Make(std::int32_t number) {
    return ObjectRef::Share(new tInterfaceCommon(number));
  }
};

TEST_F(Registry, FiveObjectsTakeSlotsZeroToFourOfEight) {
  std::vector<ObjectRef> objects;
  for (std::int32_t n = 0; n < 5; ++n) objects.push_back(Make(100 + n));

  const std::vector<tInterfaceCommon*> slots = frame::RegistrySlots();
  ASSERT_EQ(slots.size(), 8u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(slots[i], objects[i].get()) << "slot " << i;
  for (std::size_t i = 5; i < 8; ++i) EXPECT_EQ(slots[i], nullptr) << "slot " << i;
  EXPECT_EQ(frame::RegisteredObjectCount(), 5u);
}

TEST_F(Registry, ANewObjectReusesTheFirstEmptiedSlot) {
  std::vector<ObjectRef> objects;
  for (std::int32_t n = 0; n < 5; ++n) objects.push_back(Make(n));

  objects[1].reset();  // the last reference: the object leaves its slot
  EXPECT_EQ(frame::RegistrySlots()[1], nullptr);

  ObjectRef next = Make(9);
  const std::vector<tInterfaceCommon*> slots = frame::RegistrySlots();
  EXPECT_EQ(slots[1], next.get());
  EXPECT_EQ(slots.size(), 8u);

  objects.clear();
  next.reset();
  EXPECT_EQ(frame::RegisteredObjectCount(), 0u);
  EXPECT_EQ(frame::RegistrySlots().size(), 8u) << "the registry never shrinks";
}

TEST_F(Registry, LookupFindsTheFirstObjectOfANumberWithItsOwnReference) {
  ObjectRef seven = Make(7);
  ObjectRef eight = Make(8);

  tInterfaceCommon* found = frame::FindRegisteredObject(8);
  ASSERT_EQ(found, eight.get());
  EXPECT_EQ(found->Release(), 1) << "the lookup took exactly one reference";
  EXPECT_EQ(frame::FindRegisteredObject(6), nullptr);
}

TEST_F(Registry, ReleasedRegistryLeavesLiveObjectsAliveAndTheirDestructorHarmless) {
  ObjectRef survivor = Make(3);
  frame::ReleaseRegistry();

  EXPECT_TRUE(frame::RegistrySlots().empty());
  EXPECT_EQ(frame::FindRegisteredObject(3), nullptr);
  EXPECT_EQ(survivor->Number, 3);
  survivor.reset();  // finds no slot; nothing fails

  ObjectRef fresh = Make(4);
  EXPECT_EQ(frame::RegistrySlots().size(), 4u) << "a new registry starts with four slots";
}

}  // namespace
