/*
 * Checks that numberText prints 3.0 as a bare 3 after one leading space.
 */
#include <gtest/gtest.h>

#include "survey/numbers.h"

namespace kestrova {
namespace {

TEST(Numbers, Placeholder) { EXPECT_EQ(numberText(3.0), " 3"); }

}  // namespace
}  // namespace kestrova
