// SPDX-License-Identifier: MIT

#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "state/Window.h"

namespace quorvane::test {

// The file types both file dialogs of the program offer: text files, selected first,
// then all files. Call it through ASSERT_NO_FATAL_FAILURE to stop at a wrong count.
inline void ExpectTextThenAllFiles(const std::vector<FileType>& types) {
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].Description, "Text files");
    EXPECT_EQ(types[0].Pattern, "*.TXT");
    EXPECT_EQ(types[1].Description, "All files");
    EXPECT_EQ(types[1].Pattern, "*.*");
}

}  // namespace quorvane::test
