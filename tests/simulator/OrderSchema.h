// Holds a 200 body to docs/order.xsd, the schema the interface description ships for it.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace e2e {

// Success when the body is a well-formed document that the schema accepts; otherwise the
// parser's or the validator's messages. Safe to call from several threads.
::testing::AssertionResult IsValidOrderBody(const std::string& body);

}  // namespace e2e
