// Items of the host's reference books and classifiers.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ReferInt.h"
#include "ServicesFixture.h"
#include "frame/intfcom_errors.h"

namespace services_test {
namespace {

using Calls = std::vector<std::string>;

// The expected journals below spell these numbers out, as in "FindRefObject 20 5" or
// "FindRefObject 94 0", so a changed constant needs its strings changed too.
constexpr std::int32_t kMenuBook = 20;
constexpr std::int32_t kServerBook = 94;
constexpr std::int32_t kRestaurantBook = 137;

using ReferenceItemsTest = ServicesTest;

TEST_F(ReferenceItemsTest, FindReferentItemAsksTheBookThenTheObject) {
  hostsim::RefItem& pizza = BookItem(kMenuBook, 5, "pizza");
  // Ident 6 has an entry but no item behind it, unlike ident 7, which has no entry at all; the two
  // empty results below come from different steps.
  host.objects.AddBookEntry(kMenuBook, 6, nullptr, "bare-entry");

  {
    qp6::Ref<IReferentItem> found = module.FindReferentItem(kMenuBook, 5);
    EXPECT_EQ(found.get(), pizza.Referent());
    // One reference was there before the call and one belongs to `found`; a count of 3 would mean
    // a leak in the lookup.
    EXPECT_EQ(pizza.refs.Value(), 2) << "the result holds exactly one reference";
    // The parentheses around the braces are needed: without them the macro would take the comma
    // between the two strings as an argument separator. Lists of one string do without.
    EXPECT_EQ(host.Calls(), Calls({"FindRefObject 20 5", "QueryObjIntf pizza-entry"}));
  }

  // Drops the calls of the first lookup, since the journal is compared as a whole.
  host.ClearCalls();
  EXPECT_FALSE(module.FindReferentItem(kMenuBook, 7));
  EXPECT_EQ(host.Calls(), Calls{"FindRefObject 20 7"}) << "no interface asked of a null object";

  EXPECT_FALSE(module.FindReferentItem(kMenuBook, 6)) << "an entry without IReferentItem";
}

// Book 30, in position order: an empty position, an entry without an item, then items by code
// and "Status" (none: unreadable).
class ByCodeTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // The search has to step over a null position and over an entry without an item before it
    // reaches the first real one.
    host.objects.books[kBook].push_back(nullptr);
    host.objects.AddBookEntry(kBook, 0, nullptr, "bare-entry");
    Entry("five-inactive", 5, 0);
    Entry("nine-active", 9, 1);
    Entry("five-negative", 5, -2);
    Entry("five-active", 5, 4);
    Entry("five-unreadable", 5, std::nullopt);
    Entry("seven-inactive", 7, 0);
    Entry("seven-unreadable", 7, std::nullopt);
    Entry("eight-inactive", 8, 0);
  }

  // Each item gets ident 0, so only its position, code and status can tell it from the others.
  void Entry(const std::string& label, std::int32_t code, std::optional<std::int32_t> status) {
    hostsim::RefItem& item = BookItem(kBook, 0, label);
    item.code = code;
    // Without a value the property is left out altogether, which is different from a stored 0: 0
    // makes the item inactive, a missing one does not.
    if (status) item.intProps["Status"] = *status;
  }

  static constexpr std::int32_t kBook = 30;
};

TEST_F(ByCodeTest, TakesTheFirstActiveEntryWithTheCode) {
  struct Case {
    std::int32_t code;
    const char* expected;  // label, or nullptr for no result
  };
  // For code 5 the search passes position 2 (status 0) and position 4 (status -2) and stops at
  // position 5 (status 4), before the unreadable one at 6. For code 7 it passes position 7 and
  // takes 8.
  const Case cases[] = {
      {5, "five-active"},                     // skips status 0 and a negative status
      {7, "seven-unreadable"},                // an unreadable status counts as active
      {9, "nine-active"},      {8, nullptr},  // only inactive entries
      {11, nullptr},
  };
  for (const Case& c : cases) {
    host.ClearCalls();
    qp6::Ref<IReferentItem> found = module.FindReferentItemByCode(kBook, c.code);
    // The cast back to the simulated item gives access to its label; `found` is tested first
    // because a search without a result has no item to read.
    const std::string label = found ? static_cast<hostsim::RefItem*>(found.get())->label : "none";
    EXPECT_EQ(label, c.expected != nullptr ? c.expected : "none") << c.code;
    const Calls calls = host.Calls();
    // The size of the book is asked once per search, not once per position. Only this call is
    // counted, so the other calls may vary with the code searched for.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "RefObjectCount 30"), 1) << c.code;
  }
}

// menu: children [empty, note (plain item), drinks, food]; food has a child soups. Contents:
// menu holds bread, drinks tea, food soup, soups borscht.
class CategoryTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // The note stands before drinks and also holds tea, so a search that asked plain items would
    // meet the wrong holder first. The null child must be skipped.
    menu.children = {nullptr, &note, &drinks, &food};
    food.children = {&soups};
    note.contents = {&tea};  // a plain item is never asked, whatever it would answer
    menu.contents = {&bread};
    drinks.contents = {&tea};
    food.contents = {&soup};
    soups.contents = {&borscht};
  }

  // These references are bound while the fixture is constructed, after its base with `host` and
  // before SetUp links the items into a tree.
  hostsim::RefItem& menu = host.objects.NewClassifier("menu");
  hostsim::RefItem& note = host.objects.NewItem("note");
  hostsim::RefItem& drinks = host.objects.NewClassifier("drinks");
  hostsim::RefItem& food = host.objects.NewClassifier("food");
  hostsim::RefItem& soups = host.objects.NewClassifier("soups");
  hostsim::RefItem& bread = host.objects.NewItem("bread");
  hostsim::RefItem& tea = host.objects.NewItem("tea");
  hostsim::RefItem& soup = host.objects.NewItem("soup");
  hostsim::RefItem& borscht = host.objects.NewItem("borscht");
};

TEST_F(CategoryTest, FindsTheClassificationOrADirectChild) {
  struct Case {
    hostsim::RefItem* menuItem;
    hostsim::RefItem* expected;
  };
  // Bread lies in the menu itself, tea and soup one level down. Borscht lies in soups, a child of
  // food, which is two levels down and therefore out of reach.
  const Case cases[] = {
      {&bread, &menu},
      {&tea, &drinks},
      {&soup, &food},
      {&borscht, nullptr},  // a grandchild is not searched
  };
  for (const Case& c : cases) {
    qp6::Ref<IClassifierItem> found = module.FindCategoryFor(menu.Classifier(), c.menuItem);
    EXPECT_EQ(found.get(), c.expected != nullptr ? c.expected->Classifier() : nullptr)
        << c.menuItem->label;
    if (c.expected != nullptr) {
      // One reference from before and one held by `found`, which gives its own back at the end of
      // each pass.
      EXPECT_EQ(c.expected->refs.Value(), 2) << c.menuItem->label;
    }
  }
}

TEST_F(ReferenceItemsTest, ItemNamesComeFromA256ByteBuffer) {
  hostsim::RefItem& item = host.objects.NewItem("item");
  struct Case {
    std::string name;
    std::string expected;
  };
  // The lengths surround the buffer size: 255 leaves room for a closing zero, 256 fills the buffer
  // so that the length must come from its size, and 300 is cut to 256.
  const Case cases[] = {
      {"Margherita", "Margherita"},
      {"", ""},
      {std::string(255, 'n'), std::string(255, 'n')},
      {std::string(256, 'n'), std::string(256, 'n')},  // no zero byte: all 256
      {std::string(300, 'n'), std::string(256, 'n')},
  };
  for (const Case& c : cases) {
    item.name = c.name;
    EXPECT_EQ(frame::tInterfaceCommon::RefItemName(item.Referent()), c.expected) << c.name.size();
  }
  // Name and alternative name differ, so an accessor that read the wrong one would show.
  item.name = "Pizza";
  item.altName = "Pitsa";
  item.code = 17;
  EXPECT_EQ(frame::tInterfaceCommon::RefItemAltName(item.Referent()), "Pitsa");
  EXPECT_EQ(frame::tInterfaceCommon::RefItemCode(item.Referent()), 17);

  // A null item is a permitted argument: the texts come back empty and the code as 0.
  EXPECT_EQ(frame::tInterfaceCommon::RefItemName(nullptr), "");
  EXPECT_EQ(frame::tInterfaceCommon::RefItemAltName(nullptr), "");
  EXPECT_EQ(frame::tInterfaceCommon::RefItemCode(nullptr), 0);
}

TEST_F(ReferenceItemsTest, MainParentIsLookedUpInTheGivenBook) {
  // The last argument makes the item a classifier; without it the item is plain, as in the refusal
  // tests below.
  hostsim::RefItem& restaurant = BookItem(kRestaurantBook, 3, "restaurant", true);
  hostsim::RefItem& server = host.objects.NewItem("server");
  // The property holds an ident, not a pointer: 3 is resolved in whichever book the caller passes,
  // so the same server has a parent in book 137 and none in book 20.
  server.intProps["MainParentIdent"] = 3;
  {
    qp6::Ref<IClassifierItem> parent = module.RefItemMainParent(server.Referent(), kRestaurantBook);
    EXPECT_EQ(parent.get(), restaurant.Classifier());
    EXPECT_EQ(restaurant.refs.Value(), 2);
  }

  EXPECT_FALSE(module.RefItemMainParent(server.Referent(), kMenuBook)) << "not in that book";
  EXPECT_FALSE(module.RefItemMainParent(nullptr, kRestaurantBook));

  host.ClearCalls();
  // With the property gone there is no ident to look up, and the method must stop there instead of
  // going on with 0.
  server.intProps.clear();
  EXPECT_FALSE(module.RefItemMainParent(server.Referent(), kRestaurantBook));
  EXPECT_EQ(host.Calls(), Calls{}) << "no book lookup without MainParentIdent";
}

TEST_F(ReferenceItemsTest, MainParentThatIsNoClassifierIsRefused) {
  BookItem(kRestaurantBook, 3, "plain-parent");
  hostsim::RefItem& server = host.objects.NewItem("server");
  server.intProps["MainParentIdent"] = 3;
  // The message is checked as well as the type, hence a try block. A parent that is missing gives
  // null, while one that exists but is no classifier throws.
  try {
    module.RefItemMainParent(server.Referent(), kRestaurantBook);
    ADD_FAILURE() << "expected a failure";
  } catch (const frame::TInterfaceCastError& e) {
    EXPECT_STREQ(e.what(), "Interface not supported");
  }
}

// A classifier handed out with a positive status counts as none, and its reference goes back.
TEST_F(ReferenceItemsTest, ClassifierWithAPositiveStatusIsNoneAndGivenBack) {
  hostsim::RefItem& restaurant = BookItem(kRestaurantBook, 3, "restaurant", true);
  restaurant.classifierStatus = 1;
  hostsim::RefItem& server = host.objects.NewItem("server");
  server.intProps["MainParentIdent"] = 3;
  EXPECT_THROW(module.RefItemMainParent(server.Referent(), kRestaurantBook),
               frame::TInterfaceCastError);
  // The classifier was handed out with a reference although its status was positive, so that
  // reference has to be released before the exception leaves the method.
  EXPECT_EQ(restaurant.refs.Value(), 1) << "RefItemMainParent kept a reference";

  hostsim::RefItem& menu = host.objects.NewClassifier("menu");
  hostsim::RefItem& drinks = host.objects.NewClassifier("drinks");
  hostsim::RefItem& tea = host.objects.NewItem("tea");
  menu.children = {&drinks};
  drinks.contents = {&tea};
  drinks.classifierStatus = 1;
  // Here the refused child is simply passed over: drinks does hold tea, but it is not searched,
  // and nothing is thrown.
  EXPECT_FALSE(module.FindCategoryFor(menu.Classifier(), tea.Referent()));
  EXPECT_EQ(drinks.refs.Value(), 1) << "FindCategoryFor kept a reference";
}

TEST_F(ReferenceItemsTest, ThisServerItemWithoutTheParameterLooksUpZero) {
  // The parameter is not set, so the ident searched for is 0 and an item with that ident is found
  // like any other.
  hostsim::RefItem& server = BookItem(kServerBook, 0, "server");
  qp6::Ref<IReferentItem> found = module.ThisServerItem();
  EXPECT_EQ(found.get(), server.Referent());
  EXPECT_EQ(host.Calls(), Calls({"ReadIntSysParam 0 #SYS#ThisServerIdent", "FindRefObject 94 0",
                                 "QueryObjIntf server-entry"}));
}

TEST_F(ReferenceItemsTest, ThisServerItemUsesTheParameter) {
  // A decoy at ident 0, which would be returned if the parameter were ignored.
  BookItem(kServerBook, 0, "other");
  hostsim::RefItem& server = BookItem(kServerBook, 12, "server");
  host.intSysParams["#SYS#ThisServerIdent"] = 12;
  EXPECT_EQ(module.ThisServerItem().get(), server.Referent());
}

TEST_F(ReferenceItemsTest, ThisRestaurantItemIsTheServersMainParentInBook137) {
  hostsim::RefItem& restaurant = BookItem(kRestaurantBook, 3, "restaurant", true);
  hostsim::RefItem& server = BookItem(kServerBook, 0, "server");
  // The chain runs from the unset parameter to server 0 in book 94, then through its property to
  // ident 3 in book 137.
  server.intProps["MainParentIdent"] = 3;
  EXPECT_EQ(module.ThisRestaurantItem().get(), restaurant.Classifier());
}

TEST_F(ReferenceItemsTest, ThisRestaurantItemIsNullWithoutAServerItem) {
  // A restaurant at ident 0 is there to be missed: a null server must not turn into a lookup of
  // parent 0.
  BookItem(kRestaurantBook, 0, "restaurant", true);
  EXPECT_FALSE(module.ThisRestaurantItem());
  // The journal ends with the search in book 94; book 137 is not asked.
  EXPECT_EQ(host.Calls(), Calls({"ReadIntSysParam 0 #SYS#ThisServerIdent", "FindRefObject 94 0"}));
}

TEST_F(ReferenceItemsTest, ThisRestaurantItemRefusesAParentThatIsNoClassifier) {
  BookItem(kRestaurantBook, 3, "plain-parent");
  hostsim::RefItem& server = BookItem(kServerBook, 0, "server");
  server.intProps["MainParentIdent"] = 3;
  // The exception of the parent lookup passes through to the caller and is not turned into a null
  // result.
  EXPECT_THROW(module.ThisRestaurantItem(), frame::TInterfaceCastError);
}

}  // namespace
}  // namespace services_test
