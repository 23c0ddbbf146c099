// One module object against a scripted host. Every case must give back each reference it took,
// and every object, book and list call must carry the module's own iQP6CommonInterface: the
// fixture checks both after the case.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "HostObjects.h"
#include "ScriptHost.h"
#include "frame/intfcom.h"
#include "frame/intfcom_state.h"

namespace services_test {

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override { frame::SetHostApplication(&host); }

  void TearDown() override {
    frame::SetHostApplication(nullptr);
    EXPECT_EQ(host.refs.Value(), 1) << "the host application object";
    EXPECT_EQ(host.objects.UnbalancedRefs(), std::vector<std::string>{});
    for (iQP6CommonInterface* caller : host.ObjectCallers()) {
      EXPECT_EQ(caller, module.CommonInterface()) << "a host call without the module's interface";
    }
  }

  // The label of the host object behind a handle, "null" or "?" for one the model did not make.
  std::string Label(void* handle) const {
    if (handle == nullptr) return "null";
    const hostsim::PropObject* object = host.objects.Find(handle);
    return object != nullptr ? object->label : "?";
  }

  // An item entered under ident into book RefNum; the book entry is labelled "<label>-entry".
  hostsim::RefItem& BookItem(std::int32_t RefNum, std::int32_t ident, const std::string& label,
                             bool classifier = false) {
    hostsim::RefItem& item =
        classifier ? host.objects.NewClassifier(label) : host.objects.NewItem(label);
    host.objects.AddBookEntry(RefNum, ident, item.Referent(), label + "-entry");
    return item;
  }

  hostsim::ScriptHost host;
  frame::tInterfaceCommon module{41};
};

}  // namespace services_test
