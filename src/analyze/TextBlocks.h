// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <memory>
#include <ostream>
#include <string_view>
#include <vector>

namespace quorvane::analyze {

// A long text built a piece at a time, such as the summary's list of every failure of
// a large log: kept in blocks of 2 MiB that never move, so that it grows without being
// copied, each aligned to its size and offered to the system as one large page (one
// page fault instead of 512 for a fresh block). Throws std::bad_alloc without memory.
class TextBlocks {
  public:
    static constexpr std::size_t BlockBytes = std::size_t{1} << 21;
    static constexpr std::size_t MostSpace = 4096;  // the most one SpaceFor call may ask for

    // Space for `size` bytes (at most MostSpace) at the end of the text, to be written and
    // then added to it with Advance.
    char* SpaceFor(std::size_t size) {
        if (blocks_.empty() || BlockBytes - blocks_.back().Used < size) {
            AddBlock();
        }
        return blocks_.back().Data.get() + blocks_.back().Used;
    }
    // Adds `used` bytes written at the last SpaceFor to the text.
    void Advance(std::size_t used) { blocks_.back().Used += used; }
    void Append(std::string_view text);
    // Appends the text of `later`, taking over its blocks without copying them; `later`
    // is left empty.
    void Append(TextBlocks&& later);

    void WriteTo(std::ostream& out) const;

  private:
    struct FreeBlock {
        void operator()(char* block) const;
    };
    struct Block {
        std::unique_ptr<char, FreeBlock> Data;
        std::size_t Used = 0;
    };
    void AddBlock();

    std::vector<Block> blocks_;
};

}  // namespace quorvane::analyze
