// The scoped flag: set for a scope, and the value it found given back on every way out.
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "util/ScopedFlag.h"

namespace quib::test {
namespace {

// One path through the scoped flag: the value the flag holds before the scope (found), the value
// set for the scope, and whether the scope is left by an exception.
struct FlagCase {
  bool found;
  bool value;
  bool throws;
};

class ScopedFlagTest : public ::testing::TestWithParam<FlagCase> {};

// Inside the scope the flag must read the set value. After the scope it must read the found value
// again, whether the scope ends normally or through the error caught below.
TEST_P(ScopedFlagTest, HoldsItsValueInsideAndGivesBackTheOneItFound) {
  const FlagCase c = GetParam();
  bool flag = c.found;
  try {
    const ScopedFlag held(flag, c.value);
    EXPECT_EQ(flag, c.value);
    if (c.throws) throw std::runtime_error("failure");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(flag, c.found);
}

TEST_P(ScopedFlagTest, SetsAStateThroughItsSetterAndBackOnce) {
  const FlagCase c = GetParam();
  std::vector<bool> calls;
  try {
    // The setter form takes the found state and a callback. The callback must hear exactly two
    // calls: the scope's value first, then the found value, even when an exception leaves the
    // scope.
    const ScopedFlag held(c.found, [&calls](bool on) { calls.push_back(on); }, c.value);
    if (c.throws) throw std::runtime_error("failure");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(calls, (std::vector<bool>{c.value, c.found}));
}

// The four cases cover a normal exit and an exit by exception, with the set value equal to the
// found value or different from it.
INSTANTIATE_TEST_SUITE_P(Paths, ScopedFlagTest,
                         ::testing::Values(FlagCase{false, true, false}, FlagCase{false, true, true},
                                           FlagCase{true, true, false}, FlagCase{true, false, true}));

}  // namespace
}  // namespace quib::test
