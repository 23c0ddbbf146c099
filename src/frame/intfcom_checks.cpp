// The content of checks: the lines of check entries and the payment bindings of current lines.
#include <cstdint>

#include "frame/intfcom.h"
#include "frame/intfcom_state.h"

namespace frame {
namespace {

// Walks check data held by the host and passes what it finds to a caller's callback. One walk goes
// by object handles and property names, the other by counted interfaces of a print check. Both
// return at once without a callback function, and both run the callback inside the loop.
constexpr char kLinesProp[] = "Lines";
constexpr char kRefColNumProp[] = "RefColNum";

}  // namespace

// Sessions and lines are plain handles, not counted references. Each list's count is read once,
// before its loop starts.
void tInterfaceCommon::EnumCheckItems(void* Sessions, std::int32_t CheckItemRefColNum,
                                      tEnumCheckItemCallbackEx Callback, void* Param) {
  qp6::Ref<iQP6HostApplication> host = HostApplication();
  if (!host || Callback.Code == nullptr) return;
  const std::int32_t sessionCount = host->ListCount(CommonInterface(), Sessions);
  for (std::int32_t i = 0; i < sessionCount; ++i) {
    void* session = host->ListItemAt(CommonInterface(), Sessions, i);
    void* lines = GetObjProperty(session, kLinesProp, nullptr);
    if (lines == nullptr) continue;
    const std::int32_t lineCount = host->ListCount(CommonInterface(), lines);
    for (std::int32_t j = 0; j < lineCount; ++j) {
      void* line = host->ListItemAt(CommonInterface(), lines, j);
      // A line whose RefColNum cannot be read counts as 0, so a filter of 5 leaves it out; a
      // filter of 0 skips the property read.
      if (CheckItemRefColNum == 0 ||
          GetIntProperty(line, kRefColNumProp, 0) == CheckItemRefColNum) {
        Callback.Code(Callback.Data, line, Param, session);
      }
    }
  }
}

void tInterfaceCommon::EnumPayBindings(iPrintCheckItem* PrintCheck,
                                       tEnumPayBindingCallback Callback, void* Param) {
  if (PrintCheck == nullptr || Callback.Code == nullptr) return;
  // Keeps the check alive while callbacks run. Line and binding references end with their loop
  // pass, so a callback that keeps either pointer must take its own reference.
  const auto check = qp6::Ref<iPrintCheckItem>::Share(PrintCheck);
  const std::int32_t lineCount = check->GetCurrLineCount();
  for (std::int32_t i = 0; i < lineCount; ++i) {
    qp6::Ref<iCheckCurrLine> line;
    check->GetCurrLine(i, line.put());
    if (!line) continue;
    const std::int32_t bindingCount = line->GetPayBindingCount();
    for (std::int32_t j = 0; j < bindingCount; ++j) {
      qp6::Ref<iPayBinding> binding;
      line->GetPayBinding(j, binding.put());
      Callback.Code(Callback.Data, binding.get(), line.get(), Param);
    }
  }
}

}  // namespace frame
