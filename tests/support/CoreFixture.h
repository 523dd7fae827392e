// SPDX-License-Identifier: MIT

#pragma once

#include <gtest/gtest.h>

#include "support/Core.h"

namespace quorvane::test {

// The core as a test fixture.
class CoreFixture : public ::testing::Test, protected Core {};

}  // namespace quorvane::test
