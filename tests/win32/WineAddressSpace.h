// SPDX-License-Identifier: MIT

#pragma once

// Scarce address space for a test that runs the program out of memory for real under
// Wine. A Wine process is a Linux process, and Wine's VirtualAlloc maps what it gives
// with the kernel's mmap, so the Linux limit on the address space (RLIMIT_AS) bounds it.
// Wine does not enforce a job object's memory limit, and a limit set from outside before
// the start meets Wine's own start-up, which reserves large areas at once. So the limit is
// set from inside, once the window is open, through the kernel's own calls (Wine passes a
// system call instruction straight to Linux). Wine gives out the areas it reserved at
// start-up without growing the address space; those are taken first, by reservations of
// this object, and only then is the limit raised to the given headroom above what the
// process maps, room that the Windows heap and Wine's own Linux side share.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "win32/WinApi.h"

namespace quorvane::test {

namespace wine {

// Linux x86-64 system call numbers, and the resource of the address-space limit.
inline constexpr long long GetPidCall = 39;
inline constexpr long long PrLimitCall = 302;
inline constexpr long long AddressSpaceResource = 9;  // RLIMIT_AS

struct Limit {
    std::uint64_t Current;
    std::uint64_t Most;
};

inline long long GetPid() {
    long long result = 0;
    asm volatile("syscall" : "=a"(result) : "a"(GetPidCall) : "rcx", "r11", "memory");
    return result;
}

// prlimit64(0, RLIMIT_AS, next, old) on the calling process; 0 or a negative errno.
inline long long AddressSpaceLimit(const Limit* next, Limit* old) {
    long long result = 0;
    register Limit* oldArgument asm("r10") = old;
    asm volatile("syscall"
                 : "=a"(result)
                 : "a"(PrLimitCall), "D"(0LL), "S"(AddressSpaceResource), "d"(next),
                   "r"(oldArgument)
                 : "rcx", "r11", "memory");
    return result;
}

// Whether the process runs under Wine, which ntdll tells by a function of its own.
inline bool Running() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// The bytes the process maps now, from its Linux statistics. (Files are opened by the
// Wine server, so /proc/self would be the server's: the process names itself by its
// Linux process id.)
inline std::uint64_t AddressSpaceInUse() {
    const std::wstring name = L"Z:\\proc\\" + std::to_wstring(GetPid()) + L"\\statm";
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 0;
    }
    char text[128] = {};
    DWORD got = 0;
    const BOOL read = ReadFile(file, text, sizeof text - 1, &got, nullptr);
    CloseHandle(file);
    return read != FALSE ? std::strtoull(text, nullptr, 10) * 4096 : 0;
}

}  // namespace wine

// While it lives, the process can map about `headroom` bytes more, whoever asks: the
// Windows heap, the system's windows, Wine itself. Destroyed, it gives everything back.
class ScarceAddressSpace {
  public:
    explicit ScarceAddressSpace(std::size_t headroom) {
        if (!wine::Running()) {
            whyNot_ = "the address space is limited through Wine's Linux side";
            return;
        }
        if (wine::AddressSpaceLimit(nullptr, &saved_) != 0) {
            whyNot_ = "the address space limit cannot be read";
            return;
        }
        blocks_.reserve(MostBlocks);
        // Next to nothing new to be mapped, and every reserved area taken. (A limit below
        // what the process maps, should another thread map between the count and the
        // limit, would refuse even the reserved areas.)
        if (!LimitTo(Granularity * 16) || !ReserveEverything()) {
            Restore();
            return;
        }
        if (!LimitTo(headroom)) {
            Restore();
            return;
        }
        made_ = true;
    }
    ~ScarceAddressSpace() { Restore(); }
    ScarceAddressSpace(const ScarceAddressSpace&) = delete;
    ScarceAddressSpace& operator=(const ScarceAddressSpace&) = delete;

    bool Made() const { return made_; }
    const std::string& WhyNot() const { return whyNot_; }
    std::size_t Taken() const { return taken_; }

  private:
    // Wine hands out no block smaller than this.
    static constexpr std::size_t Granularity = std::size_t{64} << 10;
    // Far more blocks than halving sizes from 4 GiB take to fill what Wine reserves.
    static constexpr std::size_t MostBlocks = 4096;

    bool LimitTo(std::size_t headroom) {
        const std::uint64_t inUse = wine::AddressSpaceInUse();
        if (inUse == 0) {
            whyNot_ = "the address space in use cannot be read";
            return false;
        }
        const wine::Limit next{inUse + headroom, saved_.Most};
        if (wine::AddressSpaceLimit(&next, nullptr) != 0) {
            whyNot_ = "the address space limit cannot be set";
            return false;
        }
        return true;
    }

    // Reserves blocks, largest first, until not even the smallest one is to be had.
    bool ReserveEverything() {
        for (std::size_t size = std::size_t{1} << 32; size >= Granularity;) {
            if (blocks_.size() == blocks_.capacity()) {
                whyNot_ = "the address space did not run out";
                return false;
            }
            if (void* block = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS)) {
                blocks_.push_back(block);
                taken_ += size;
            } else {
                size /= 2;
            }
        }
        return true;
    }

    void Restore() {
        for (void* block : blocks_) {
            VirtualFree(block, 0, MEM_RELEASE);
        }
        blocks_.clear();
        if (saved_.Most != 0) {
            wine::AddressSpaceLimit(&saved_, nullptr);
        }
        made_ = false;
    }

    wine::Limit saved_{0, 0};
    std::vector<void*> blocks_;
    std::size_t taken_ = 0;
    bool made_ = false;
    std::string whyNot_;
};

}  // namespace quorvane::test
