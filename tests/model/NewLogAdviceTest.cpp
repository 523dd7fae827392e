// SPDX-License-Identifier: MIT

#include "model/NewLogAdvice.h"

#include <gtest/gtest.h>

#include <string_view>

namespace quorvane {
namespace {

// The advice that ends the invalid-file, not-current and not-found messages.
TEST(NewLogAdvice, StartsWithTwoCarriageReturnsAndHasNoLineFeed) {
    EXPECT_EQ(NewLogAdvice.size(), 156u);
    EXPECT_EQ(NewLogAdvice.substr(0, 3), "\r\rY");
    EXPECT_EQ(NewLogAdvice.find('\n'), std::string_view::npos);
}

}  // namespace
}  // namespace quorvane
