// The order of the places where the error service is looked for.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "standart/LoadOrder.h"

namespace {

// What each place answers: 0 loads (its handle is the place's own entry), anything else the
// system's error code of a failed load.
struct Case {
  const char* name;
  std::vector<int> answers;
  int expectedPlace;  // -1: none loads
  // Compared only when expectedPlace is -1; rows where a place loads put 0 here.
  int expectedError;
};

TEST(LoadOrder, TakesTheFirstPlaceThatLoadsAndPassesOnEveryFailure) {
  // When nothing loads, the first code other than 126 is reported, wherever it stands: {126, 193}
  // and {193, 1114} both give 193. 126 remains when every place answers it, or when there are no
  // places.
  const Case cases[] = {
      {"first loads", {0, 0}, 0, 0},
      {"missing, then the next loads", {126, 0}, 1, 0},
      {"another architecture, then the next loads", {193, 0}, 1, 0},
      {"a broken copy, then the next loads", {1114, 0}, 1, 0},
      {"a name the system refuses, then the next loads", {123, 0}, 1, 0},
      {"none anywhere", {126, 126}, -1, 126},
      {"foreign, then missing: the foreign one is told", {193, 126}, -1, 193},
      {"missing, then foreign", {126, 193}, -1, 193},
      {"foreign, then broken: the first told", {193, 1114}, -1, 193},
      {"refused, then missing: the refusal told", {123, 126}, -1, 123},
      {"no place at all", {}, -1, 126},
  };
  for (const Case& c : cases) {
    // Only the addresses matter: &handles[i] is a distinct non-null handle for place i. The vector
    // gets its full size here and never grows, so those pointers stay valid for the comparison
    // below.
    std::vector<int> handles(c.answers.size());
    std::vector<std::string> places;
    std::map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < c.answers.size(); ++i) {
      places.push_back("place" + std::to_string(i));
      index[places.back()] = i;
    }
    std::vector<std::string> asked;
    const platform::LoadResult result =
        standart::LoadFromFirstPlace(places, [&](const std::string& place) {
          asked.push_back(place);
          // at() throws for a name that is not in the list, so asking for an invented place fails
          // the test.
          const std::size_t i = index.at(place);
          platform::LoadResult r;
          if (c.answers[i] == 0) {
            r.handle = &handles[i];
          } else {
            r.errorCode = c.answers[i];
          }
          return r;
        });
    if (c.expectedPlace >= 0) {
      EXPECT_EQ(result.handle, &handles[static_cast<std::size_t>(c.expectedPlace)]) << c.name;
      // The search must stop at the first success: {126, 0} asks two places, while {0, 0} asks one
      // and leaves the second untouched.
      EXPECT_EQ(asked.size(), static_cast<std::size_t>(c.expectedPlace) + 1) << c.name;
    } else {
      EXPECT_EQ(result.handle, nullptr) << c.name;
      EXPECT_EQ(result.errorCode, c.expectedError) << c.name;
    }
  }
}

}  // namespace
