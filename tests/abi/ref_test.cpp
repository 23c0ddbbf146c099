// Ref's counting: which operations take a reference of their own, which hand one over, and
// that each reference it holds is released exactly once.
#include "Ref.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "qp6Intf.h"

namespace {

// A host-style object that counts; it serves IUnknown only and is never deleted, so the count
// can be read after the holders are gone.
class Counted final : public IQP6Unknown {
 public:
  std::int32_t QP6_CALL QueryInterface(const tGUID& iid, void** out) override {
    if (!(iid == qp6::IID_IUnknown)) {
      *out = nullptr;
      return QP6_E_NOINTERFACE;
    }
    *out = static_cast<IQP6Unknown*>(this);
    AddRef();
    return QP6_S_OK;
  }
  std::int32_t QP6_CALL AddRef() override { return ++count; }
  std::int32_t QP6_CALL Release() override { return --count; }

  std::int32_t count = 1;  // the creator's reference
};

using Holder = qp6::Ref<Counted>;

TEST(Ref, AdoptTakesOverTheReferenceAndShareAddsOne) {
  Counted object;
  {
    const Holder shared = Holder::Share(&object);
    EXPECT_EQ(object.count, 2);
    object.AddRef();  // a reference the holder below takes over
    const Holder adopted = Holder::Adopt(&object);
    EXPECT_EQ(object.count, 3);
    EXPECT_EQ(adopted.get(), &object);
  }
  EXPECT_EQ(object.count, 1) << "each holder released its one reference";
}

TEST(Ref, CopySharesMoveHandsOverAssignmentReleasesWhatWasHeld) {
  Counted first;
  Counted second;
  {
    Holder a = Holder::Share(&first);
    Holder copy = a;
    EXPECT_EQ(first.count, 3);
    Holder moved = std::move(a);
    EXPECT_EQ(first.count, 3);
    EXPECT_FALSE(a) << "a moved-from holder is empty";
    copy = Holder::Share(&second);
    EXPECT_EQ(first.count, 2);
    EXPECT_EQ(second.count, 2);
  }
  EXPECT_EQ(first.count, 1);
  EXPECT_EQ(second.count, 1);
}

TEST(Ref, ResetReleasesOnceAndDetachHandsTheReferenceOver) {
  Counted object;
  Holder held = Holder::Share(&object);
  held.reset();
  EXPECT_FALSE(held);
  EXPECT_EQ(object.count, 1);
  held.reset();
  EXPECT_EQ(object.count, 1) << "an empty holder releases nothing";

  held = Holder::Share(&object);
  Counted* const handed = held.detach();
  EXPECT_EQ(handed, &object);
  EXPECT_FALSE(held);
  EXPECT_EQ(object.count, 2) << "the caller now owns the reference";
  handed->Release();
}

TEST(Ref, AnOutArgumentReleasesWhatWasHeldAndKeepsWhatIsHandedOut) {
  Counted before;
  Counted object;
  {
    qp6::Ref<IQP6Unknown> out = qp6::Ref<IQP6Unknown>::Share(&before);
    ASSERT_EQ(object.QueryInterface(qp6::IID_IUnknown, out.put_void()), QP6_S_OK);
    EXPECT_EQ(before.count, 1) << "the cell's old reference went before the call";
    EXPECT_EQ(out.get(), &object);
    EXPECT_EQ(object.count, 2);
    EXPECT_NE(object.QueryInterface(qp6::IID_iQP6XMLInterface, out.put_void()), QP6_S_OK);
    EXPECT_FALSE(out) << "a refused query leaves the cell empty";
    EXPECT_EQ(object.count, 1);
  }
  EXPECT_EQ(object.count, 1);
}

}  // namespace
