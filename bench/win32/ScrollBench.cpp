// SPDX-License-Identifier: MIT

// The Win32 list's costs against its row count, under the real window system: a page
// scrolled and repainted, and a row selected by the keyboard (Down, then Up), each at
// 1,000,000 entries against the same at 100 entries, measured in paired rounds and
// reported as the median of the rounds' ratios ("RATIO name value"). The list keeps
// nothing per row, so both should stay near 1.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "model/ErrorCodes.h"
#include "model/LogEntry.h"
#include "model/LogEntryList.h"
#include "win32/EntryList.h"
#include "win32/Units.h"
#include "win32/WinApi.h"

namespace {

using namespace quorvane;
using Clock = std::chrono::steady_clock;

constexpr int Rounds = 21;
constexpr int StepsPerRound = 100;

LogEntryList MakeEntries(int count) {
    LogEntryList entries;
    LogEntry entry;
    for (int i = 0; i < count; ++i) {
        entry.Time = 7'200'000 + i;
        entry.Duration = Duration::FromTenThousandths((i % 1000) * 10);
        entry.Event.Assign("Loading Device = C:\\WINDOWS\\HIMEM.SYS " + std::to_string(i));
        if (entries.AppendCopy(entry) != error::None) {
            throw std::bad_alloc();  // the one way an append fails
        }
    }
    return entries;
}

HWND MakeHost() {
    WNDCLASSEXW type{};
    type.cbSize = sizeof(type);
    type.lpfnWndProc = DefWindowProcW;
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = L"QuorvaneBenchHost";
    RegisterClassExW(&type);
    const HWND host = CreateWindowExW(0, type.lpszClassName, L"bench", WS_OVERLAPPEDWINDOW, 0, 0,
                                      640, 480, nullptr, nullptr, type.hInstance, nullptr);
    ShowWindow(host, SW_SHOW);
    UpdateWindow(host);
    return host;
}

// Nanoseconds per step of `work` on a list of `entries`, the list at row `middle`.
template <class Work>
double TimeSteps(HWND host, HFONT font, const win32::DialogUnits& units,
                 const LogEntryList& entries, std::int64_t middle, Work work) {
    win32::EntryList list(host, 1, entries, font, units);
    RECT client{};
    GetClientRect(host, &client);
    MoveWindow(list.Handle(), 0, 0, client.right, client.bottom, TRUE);
    list.Reload();
    list.SelectRow(RowNumber(middle));
    list.ScrollTo(middle);
    UpdateWindow(list.Handle());
    const auto start = Clock::now();
    for (int step = 0; step < StepsPerRound; ++step) {
        work(list, middle, step);
        UpdateWindow(list.Handle());
    }
    const auto spent = Clock::now() - start;
    return std::chrono::duration<double, std::nano>(spent).count() / StepsPerRound;
}

void ScrollPage(win32::EntryList& list, std::int64_t middle, int step) {
    list.ScrollTo(middle + (step % 2 == 0 ? list.PageRows() : 0));
}

void SelectByKey(win32::EntryList& list, std::int64_t, int step) {
    SendMessageW(list.Handle(), WM_KEYDOWN, step % 2 == 0 ? VK_DOWN : VK_UP, 1);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <class Work>
void ReportRatio(const char* name, HWND host, HFONT font, const win32::DialogUnits& units,
                 const LogEntryList& large, const LogEntryList& small, Work work) {
    std::vector<double> ratios;
    std::vector<double> largeTimes;
    std::vector<double> smallTimes;
    for (int round = 0; round < Rounds; ++round) {
        const double a = TimeSteps(host, font, units, large, 500'000, work);
        const double b = TimeSteps(host, font, units, small, 40, work);
        largeTimes.push_back(a);
        smallTimes.push_back(b);
        ratios.push_back(a / b);
    }
    std::printf("%s: 1,000,000 rows min %.0f median %.0f ns; 100 rows min %.0f median %.0f ns\n",
                name, *std::min_element(largeTimes.begin(), largeTimes.end()), Median(largeTimes),
                *std::min_element(smallTimes.begin(), smallTimes.end()), Median(smallTimes));
    std::printf("RATIO %s %.3f\n", name, Median(ratios));
}

}  // namespace

int main() {
    const LogEntryList large = MakeEntries(1'000'000);
    const LogEntryList small = MakeEntries(100);
    const HWND host = MakeHost();
    const HFONT font = win32::MakeFont(L"Arial", 9);
    const win32::DialogUnits units(font);
    ReportRatio("win32_scroll", host, font, units, large, small, ScrollPage);
    ReportRatio("win32_select", host, font, units, large, small, SelectByKey);
    DestroyWindow(host);
    DeleteObject(font);
    return 0;
}
