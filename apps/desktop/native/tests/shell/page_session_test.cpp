#include "page_session_cases.h"

#include <gtest/gtest.h>

// The table the Windows check runs under wine too.
TEST(PageSession, LivesThroughEveryCase) {
  ulmora::testing::run_session_cases(
      [](const std::string& name, bool ok, const std::string& detail) { EXPECT_TRUE(ok) << name << ": " << detail; });
}
