// SPDX-License-Identifier: MIT

#include "model/ErrorCodes.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane {
namespace {

// Every code with a message of its own, by the number the file operations report, and
// numbers around and between them, which have none.
TEST(ErrorMessage, EveryCodeHasItsFixedMessageAndAnyOtherNumberIsUnknown) {
    struct Case {
        int Code;
        const char* Message;
    };
    const Case cases[] = {
        {0, ""},
        {2, "File Not Found"},
        {3, "Path Not Found"},
        {4, "Too Many Open Files"},
        {5, "Access Denied"},
        {8, "Insufficient Memory"},
        {30, "Entry Not Found"},
        {33, "Record Not Available"},
        {37, "File Not Open"},
        {45, "Invalid Filename"},
        {52, "File Already Open"},
        {54, "No Create Attribute"},
        {1, "Unknown Error Posted : 1"},
        {6, "Unknown Error Posted : 6"},
        {53, "Unknown Error Posted : 53"},
        {55, "Unknown Error Posted : 55"},
        {28, "Unknown Error Posted : 28"},
        {-1, "Unknown Error Posted : -1"},
        {2147483647, "Unknown Error Posted : 2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Code);
        EXPECT_EQ(ErrorMessage(c.Code), c.Message);
    }
}

}  // namespace
}  // namespace quorvane
