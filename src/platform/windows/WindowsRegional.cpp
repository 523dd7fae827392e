// SPDX-License-Identifier: MIT

#include "platform/windows/WindowsRegional.h"

#include "platform/windows/WindowsApi.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/Regional.h"

namespace quorvane::platform {

namespace {

// A string value of an open key, in the ANSI code page, without its closing NULs;
// nothing when the value is missing or not a string.
std::optional<std::string> ReadString(HKEY key, const char* valueName) {
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(key, valueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return std::nullopt;
    }
    std::string value(size, '\0');
    if (size > 0 &&
        RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(value.data()),
                         &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    value.resize(std::min<std::size_t>(size, value.size()));
    while (!value.empty() && value.back() == '\0') {
        value.pop_back();
    }
    return value;
}

}  // namespace

RegionalSettings ReadRegionalSettingsFromKey(std::string_view subKey) {
    RegionalSettings settings;
    const std::string path(subKey);
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
        return settings;
    }
    if (auto pattern = ReadString(key, "sShortDate"); pattern && !pattern->empty()) {
        settings.ShortDatePattern = *pattern;
    }
    if (auto separator = ReadString(key, "sTime"); separator && !separator->empty()) {
        settings.TimeSeparator = separator->front();
    }
    if (auto clock = ReadString(key, "iTime")) {
        settings.Clock24 = *clock == "1";
    }
    if (auto leadingZero = ReadString(key, "iTLZero")) {
        settings.HourLeadingZero = *leadingZero == "1";
    }
    // An empty designator is a real setting (many 24-hour locales have one): kept.
    if (auto morning = ReadString(key, "s1159")) {
        settings.MorningText = *morning;
    }
    if (auto afternoon = ReadString(key, "s2359")) {
        settings.AfternoonText = *afternoon;
    }
    RegCloseKey(key);
    return settings;
}

RegionalSettings ReadRegionalSettings() {
    return ReadRegionalSettingsFromKey(IntlKey);
}

}  // namespace quorvane::platform
