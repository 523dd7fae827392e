// SPDX-License-Identifier: MIT

#pragma once

// Readable bytes followed at once by a page that no access may touch: a read past them
// by a single byte stops the process, so that a scan run over data placed at their end
// shows for real how far past its data it reads.
#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstddef>
#include <new>

namespace quorvane::test {

class GuardedBytes {
  public:
    // At least `size` readable (and writable) bytes, the last of them just before the
    // guard page.
    explicit GuardedBytes(std::size_t size) {
        const std::size_t page = PageSize();
        readable_ = (size + page - 1) / page * page;
#if defined(_WIN32)
        base_ = static_cast<char*>(
            VirtualAlloc(nullptr, readable_ + page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD old = 0;
        if (base_ == nullptr || !VirtualProtect(base_ + readable_, page, PAGE_NOACCESS, &old)) {
            throw std::bad_alloc();
        }
#else
        void* mapped = ::mmap(nullptr, readable_ + page, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) {
            throw std::bad_alloc();
        }
        base_ = static_cast<char*>(mapped);
        if (::mprotect(base_ + readable_, page, PROT_NONE) != 0) {
            ::munmap(base_, readable_ + page);
            throw std::bad_alloc();
        }
#endif
    }
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;
    ~GuardedBytes() {
#if defined(_WIN32)
        VirtualFree(base_, 0, MEM_RELEASE);
#else
        ::munmap(base_, readable_ + PageSize());
#endif
    }

    // The first byte of the guard page: bytes before it can be read, it cannot.
    char* End() const {
        return base_ + readable_;
    }
    // The first readable byte.
    char* Begin() const {
        return base_;
    }

  private:
    static std::size_t PageSize() {
#if defined(_WIN32)
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        return info.dwPageSize;
#else
        return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
#endif
    }

    char* base_ = nullptr;
    std::size_t readable_ = 0;
};

}  // namespace quorvane::test
