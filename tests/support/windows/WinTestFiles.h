// SPDX-License-Identifier: MIT

#pragma once

// What the Windows tests need to set up real files and registry keys: attributes,
// modification times in UTC or local time, and a registry key of their own.

#include "platform/windows/WindowsApi.h"

#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvane::test {

// Puts real files and registry values into the state a test needs, through the ANSI Win32 calls. A
// local time is converted to UTC and then takes the same path as a UTC one. Of the two classes,
// one works in a fresh key that its destructor deletes, the other in the user's real section,
// whose values it copies on construction and writes back on destruction. Both store strings
// through the same static helpers, so stored and restored text have one format.
inline void SetAttributes(const std::string& path, DWORD attributes) {
    if (!SetFileAttributesA(path.c_str(), attributes)) {
        throw std::runtime_error("SetFileAttributes failed for " + path);
    }
}

inline void SetModifiedUtc(const std::string& path, const SYSTEMTIME& utc) {
    FILETIME when;
    if (!SystemTimeToFileTime(&utc, &when)) {
        throw std::runtime_error("bad time");
    }
    // The right to write attributes is all that SetFileTime needs; the backup flag lets the path
    // be a directory as well as a file.
    const HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("cannot open " + path);
    }
    const BOOL ok = SetFileTime(file, nullptr, nullptr, &when);
    // Closed before the result is looked at, so that the throw below leaks no handle.
    CloseHandle(file);
    if (!ok) {
        throw std::runtime_error("SetFileTime failed for " + path);
    }
}

// The values are not checked here: a month of 13 passes and is turned down only when a setter
// converts it. Milliseconds and the day of the week stay zero; the conversion ignores the latter.
inline SYSTEMTIME MakeTime(int year, int month, int day, int hour, int minute, int second) {
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(year);
    t.wMonth = static_cast<WORD>(month);
    t.wDay = static_cast<WORD>(day);
    t.wHour = static_cast<WORD>(hour);
    t.wMinute = static_cast<WORD>(minute);
    t.wSecond = static_cast<WORD>(second);
    return t;
}

// Gives the file the modification time that is `local` in the current time zone.
inline void SetModifiedLocal(const std::string& path, const SYSTEMTIME& local) {
    SYSTEMTIME utc;
    if (!TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc)) {
        throw std::runtime_error("bad local time");
    }
    SetModifiedUtc(path, utc);
}

// A registry key of the test's own under HKEY_CURRENT_USER, deleted with its values.
class TestRegistryKey {
  public:
    TestRegistryKey() {
        std::random_device random;
        path_ =
            "Software\\Quorvane tests\\key-" + std::to_string(random()) + std::to_string(random());
        if (RegCreateKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key_, nullptr) != ERROR_SUCCESS) {
            throw std::runtime_error("cannot create " + path_);
        }
    }
    ~TestRegistryKey() {
        RegCloseKey(key_);
        // Takes the subkeys a test made along with the key itself; the parent key stays.
        RegDeleteTreeA(HKEY_CURRENT_USER, path_.c_str());
    }
    TestRegistryKey(const TestRegistryKey&) = delete;
    TestRegistryKey& operator=(const TestRegistryKey&) = delete;

    const std::string& Path() const { return path_; }

    void Set(const char* name, std::string_view value) const { SetString(key_, name, value); }
    void SetNumber(const char* name, DWORD value) const {
        RegSetValueExA(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                       sizeof value);
    }

    static void SetString(HKEY key, const char* name, std::string_view value) {
        // The view need not end in a null, but REG_SZ data should, so a copy is made and its
        // terminator counted: "12:30" is stored as 6 bytes.
        const std::string text(value);
        if (RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>(text.size() + 1)) != ERROR_SUCCESS) {
            throw std::runtime_error(std::string("cannot set ") + name);
        }
    }

    // A string value of an open key, or nothing when it is missing.
    static std::optional<std::string> GetString(HKEY key, const char* name) {
        char buffer[512];
        DWORD size = sizeof buffer;
        DWORD type = 0;
        if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) !=
                ERROR_SUCCESS ||
            type != REG_SZ) {
            return std::nullopt;
        }
        // The size includes the terminator, which is cut off: 6 bytes give the 5 characters of
        // "12:30". Data of no bytes gives an empty string.
        return std::string(buffer, size > 0 ? size - 1 : 0);
    }

  private:
    std::string path_;
    HKEY key_ = nullptr;
};

// Changes values of the user's real intl section and puts every one back as it was
// (or removes it again) when the test ends.
class IntlValuesOverride {
  public:
    IntlValuesOverride() {
        if (RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\International", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key_, nullptr) != ERROR_SUCCESS) {
            throw std::runtime_error("cannot open the intl section");
        }
        // Read before a test can change anything. A missing value stays unset here, which tells
        // the destructor to delete it.
        for (Saved& saved : saved_) {
            saved.Value = TestRegistryKey::GetString(key_, saved.Name);
        }
    }
    ~IntlValuesOverride() {
        for (const Saved& saved : saved_) {
            if (saved.Value) {
                TestRegistryKey::SetString(key_, saved.Name, *saved.Value);
            } else {
                RegDeleteValueA(key_, saved.Name);
            }
        }
        RegCloseKey(key_);
    }
    IntlValuesOverride(const IntlValuesOverride&) = delete;
    IntlValuesOverride& operator=(const IntlValuesOverride&) = delete;

    void Set(const char* name, std::string_view value) const {
        TestRegistryKey::SetString(key_, name, value);
    }
    void Remove(const char* name) const { RegDeleteValueA(key_, name); }

  private:
    struct Saved {
        const char* Name;
        std::optional<std::string> Value;
    };
    HKEY key_ = nullptr;
    // Only these are put back. Set and Remove take any name, so a test that changes another value
    // needs its name added here.
    Saved saved_[6] = {{"sShortDate", {}}, {"sTime", {}}, {"iTime", {}},
                       {"iTLZero", {}},    {"s1159", {}}, {"s2359", {}}};
};

}  // namespace quorvane::test
