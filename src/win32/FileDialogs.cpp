// SPDX-License-Identifier: MIT

#include "win32/FileDialogs.h"

#include <vector>

#include "model/FixedText.h"
#include "win32/WideText.h"

namespace quorvane::win32 {

namespace {

// Space for any path the dialog may hand back; longer ones than the program keeps are
// refused afterwards, like a cancel.
constexpr std::size_t PathRoom = 32768;

}  // namespace

std::wstring FilterOf(const std::vector<FileType>& types) {
    std::wstring filter;
    for (const FileType& type : types) {
        filter += DisplayText(type.Description);
        filter.push_back(L'\0');
        filter += DisplayText(type.Pattern);
        filter.push_back(L'\0');
    }
    filter.push_back(L'\0');
    return filter;
}

std::optional<std::string> AskFileName(HWND owner, const FileDialogRequest& request, bool save) {
    const std::wstring title = DisplayText(request.Title);
    const std::wstring filter = FilterOf(request.Types);
    std::vector<wchar_t> path(PathRoom, L'\0');
    if (IsWellFormedPath(request.InitialName)) {
        const std::wstring initial = WideOf(request.InitialName);
        std::copy(initial.begin(), initial.end(), path.begin());
    }
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = static_cast<DWORD>(path.size());
    dialog.lpstrTitle = title.c_str();
    // No initial folder: the dialog starts in the folder of the name, which for a name
    // without one is the working directory. No extension is added.
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_ENABLESIZING;
    if (request.MustExist) {
        dialog.Flags |= OFN_FILEMUSTEXIST;
    }
    if (request.ConfirmReplace) {
        dialog.Flags |= OFN_OVERWRITEPROMPT;
    }
    const BOOL chosen = save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
    if (chosen == FALSE) {
        return std::nullopt;
    }
    std::optional<std::string> bytes = Cp1252Of(path.data());
    if (!bytes) {
        return std::nullopt;
    }
    bytes->resize(TrimTrailingSpaces(*bytes).size());
    if (bytes->empty() || bytes->size() > LongestPath) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace quorvane::win32
