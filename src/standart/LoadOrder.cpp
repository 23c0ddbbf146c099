#include "standart/LoadOrder.h"

namespace standart {
namespace {

constexpr int kModuleNotFound = 126;  // ERROR_MOD_NOT_FOUND

}  // namespace

platform::LoadResult LoadFromFirstPlace(const std::vector<std::string>& places,
                                        const LibraryLoader& load) {
  platform::LoadResult answer{nullptr, kModuleNotFound};
  for (const std::string& place : places) {
    platform::LoadResult result = load(place);
    if (result.handle != nullptr) return result;
    if (answer.errorCode == kModuleNotFound) answer = result;
  }
  return answer;
}

}  // namespace standart
