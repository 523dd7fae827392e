#pragma once

// The test helpers live in quorvane::test, apart from GoogleTest's ::testing.
namespace quorvane::test {}

// The window tests still open quorvane::testing; they see the helpers through it until
// they move to quorvane::test.
namespace quorvane::testing {
using namespace quorvane::test;
}  // namespace quorvane::testing
