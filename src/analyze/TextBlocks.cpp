// SPDX-License-Identifier: MIT

#include "analyze/TextBlocks.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace quorvane::analyze {

// Must name the same alignment as the operator new in AddBlock.
void TextBlocks::FreeBlock::operator()(char* block) const {
    ::operator delete (block, std::align_val_t{BlockBytes});
}

void TextBlocks::AddBlock() {
    blocks_.reserve(blocks_.size() + 1);  // so that the new block cannot be lost below
    Block block;
    block.Data.reset(static_cast<char*>(::operator new (BlockBytes, std::align_val_t{BlockBytes})));
#ifdef MADV_HUGEPAGE
    // Only advice: without large pages the block is backed page by page as before.
    ::madvise(block.Data.get(), BlockBytes, MADV_HUGEPAGE);
#endif
    blocks_.push_back(std::move(block));
}

void TextBlocks::Append(std::string_view text) {
    while (!text.empty()) {
        const std::size_t piece = std::min(text.size(), MostSpace);
        std::memcpy(SpaceFor(piece), text.data(), piece);
        Advance(piece);
        text.remove_prefix(piece);
    }
}

void TextBlocks::Append(TextBlocks&& later) {
    // Reserved first, so that running out of memory throws before any block has changed hands.
    blocks_.reserve(blocks_.size() + later.blocks_.size());
    for (Block& block : later.blocks_) {
        blocks_.push_back(std::move(block));
    }
    later.blocks_.clear();
}

void TextBlocks::WriteTo(std::ostream& out) const {
    for (const Block& block : blocks_) {
        out.write(block.Data.get(), static_cast<std::streamsize>(block.Used));
    }
}

}  // namespace quorvane::analyze
