// The fixture of the frame's tests: a scripted host stored as the frame's application object
// and an empty registry, so that no test sees what another left behind.
#pragma once

#include <gtest/gtest.h>

#include "ScriptHost.h"
#include "frame/intfcom_state.h"

namespace frametest {

class HostedFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    frame::ReleaseRegistry();
    frame::SetHostApplication(&host);
  }

  void TearDown() override {
    frame::SetHostApplication(nullptr);
    frame::ReleaseRegistry();
    EXPECT_EQ(host.refs.Value(), 1) << "a reference to the host application was not given back";
  }

  hostsim::ScriptHost host;
};

}  // namespace frametest
