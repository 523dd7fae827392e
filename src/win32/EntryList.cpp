// SPDX-License-Identifier: MIT

#include "win32/EntryList.h"

#include <windowsx.h>

#include <algorithm>
#include <string>

#include "views/ValueFormats.h"
#include "win32/WideText.h"
#include "win32/WindowObject.h"

namespace quorvane::win32 {

namespace {

// Draws the log's entries as a scrolling table under a header control, in a window class of its
// own. Keys, mouse and scroll bars all lead to MoveSelection, ScrollTo or ShowColumnsFrom, which
// bring their argument into range and repaint what changed; Paint then reads the shown entries
// straight from entries_. Rows are counted from 1 in selected_, where 0 means none, but from 0 in
// top_, the first row shown. hidden_ is the number of columns scrolled off at the left. Reload
// must follow a change in the entries, since count_ is taken only there.
constexpr wchar_t ClassName[] = L"QuorvaneEntryList";
constexpr int TimeColumn = 0;
constexpr int DurationColumn = 1;
constexpr int EventColumn = 2;
constexpr int HeaderSubclass = 1;
constexpr int WheelRows = 3;

const wchar_t* const Headings[EntryList::ColumnCount] = {L"Time", L"Duration", L"Event"};

bool HasBorder(int column) {
    return column == TimeColumn || column == DurationColumn;
}

void RegisterClassOnce() {
    // The static is initialised on the first call only, so further lists find the class already
    // registered.
    static const bool registered = [] {
        WNDCLASSEXW type{};
        type.cbSize = sizeof(type);
        // Double clicks arrive as such, so that the second press is not taken for a press.
        type.style = CS_DBLCLKS;
        type.lpfnWndProc = EntryList::Procedure;
        // Room for one pointer, the slot at offset 0 that the destructor clears.
        type.cbWndExtra = sizeof(void*);
        type.hInstance = GetModuleHandleW(nullptr);
        type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        type.lpszClassName = ClassName;
        return RegisterClassExW(&type) != 0;
    }();
    (void)registered;
}

std::wstring CellText(const EntryView& entry, int column) {
    switch (column) {
        case TimeColumn: {
            char text[TimeOfDayWidth];
            WriteTimeOfDay(entry.Time, Zero::AsSpaces, text);
            // The writers add no terminating zero, so the length has to go along with the buffer.
            return DisplayText({text, TimeOfDayWidth});
        }
        case DurationColumn: {
            char text[DurationWidth];
            WriteDuration(entry.Duration, 3, Zero::AsSpaces, text);
            return DisplayText({text, DurationWidth});
        }
        default:
            return DisplayText(entry.Event.Trimmed());
    }
}

}  // namespace

// The font is used but not owned: the destructor leaves it alone, so the caller must keep it alive
// as long as the list.
EntryList::EntryList(HWND parent, int id, const LogEntryList& entries, HFONT font,
                     const DialogUnits& units)
    : entries_(entries), font_(font) {
    RegisterClassOnce();
    widths_ = {units.X(39) + BorderWidth, units.X(35) + BorderWidth, units.X(20)};
    indents_ = {units.X(3), units.X(3), units.X(2)};
    // Set before the window is made, because creating it can already send WM_SIZE, and the Layout
    // that follows divides by the row height in PageRows.
    rowHeight_ = units.CharHeight() + 2;
    hwnd_ = CreateWindowExW(
        WS_EX_CLIENTEDGE, ClassName, L"",
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | WS_CLIPCHILDREN, 0, 0, 100,
        100, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
        this);
    header_ = CreateWindowExW(0, WC_HEADERW, L"",
                              WS_CHILD | WS_VISIBLE | HDS_HORZ | HDS_BUTTONS | HDS_FULLDRAG, 0, 0,
                              100, 20, hwnd_, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(header_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    SetWindowSubclass(header_, HeaderProcedure, HeaderSubclass, reinterpret_cast<DWORD_PTR>(this));
    BuildHeadings();
    Layout();
}

EntryList::~EntryList() {
    if (header_ != nullptr) {
        RemoveWindowSubclass(header_, HeaderProcedure, HeaderSubclass);
    }
    // The parent may have destroyed the window already. If not, the slot is cleared first, so that
    // the messages sent during DestroyWindow go to the default procedure and not to an object
    // being taken down. The header goes with its parent.
    if (hwnd_ != nullptr && IsWindow(hwnd_)) {
        SetWindowLongPtrW(hwnd_, 0, 0);
        DestroyWindow(hwnd_);
    }
}

LRESULT CALLBACK EntryList::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = WindowObject(hwnd, message, lParam, &EntryList::hwnd_);
    if (self == nullptr) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return self->Handle(message, wParam, lParam);
}

LRESULT CALLBACK EntryList::HeaderProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR /*id*/, DWORD_PTR self) {
    const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
    if (message == WM_LBUTTONDOWN && PlainLeft(wParam)) {
        // The header has handled the press (a heading pushed, a boundary taken up).
        auto* list = reinterpret_cast<EntryList*>(self);
        // The point is in the header's coordinates, but PlaceAt uses only x for a heading. The
        // place is stored before the callback runs, so that the callback finds this press in it.
        list->lastPlace_ = list->PlaceAt(true, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (list->onPlainLeftPress) {
            list->onPlainLeftPress();
        }
    }
    return result;
}

bool EntryList::PlainLeft(WPARAM keys) {
    // The mouse message carries Shift and Ctrl in its flags but not Alt, so Alt is asked for
    // separately; a negative key state means it is down.
    return (keys & (MK_SHIFT | MK_CONTROL)) == 0 && GetKeyState(VK_MENU) >= 0;
}

int EntryList::ClientWidth() const {
    RECT client{};
    GetClientRect(hwnd_, &client);
    return static_cast<int>(client.right);
}

int EntryList::RowsAreaHeight() const {
    RECT client{};
    GetClientRect(hwnd_, &client);
    // A window lower than its header has no room for rows, and 0 stands for that instead of a
    // negative height.
    return std::max(0, static_cast<int>(client.bottom) - headerHeight_);
}

int EntryList::PageRows() const {
    // Counts whole rows only: 205 pixels with rows of 20 give 10, and the partly visible eleventh
    // is left out. At least 1, so that paging moves even in a tiny window.
    return std::max(1, RowsAreaHeight() / rowHeight_);
}

// The width as shown: 0 for a hidden column, and for "Event" whatever is left up to the right
// edge, but not less than its own minimum. The other columns have the width last set by dragging.
int EntryList::ColumnWidth(int column) const {
    if (column < hidden_) {
        return 0;
    }
    if (column == EventColumn) {
        const int start = ColumnStarts()[EventColumn];
        return std::max(widths_[EventColumn], ClientWidth() - start);
    }
    return widths_[static_cast<std::size_t>(column)];
}

// The left edge of each column, with the first shown one at 0 and -1 for a hidden one. With
// hidden_ = 1 and "Duration" 70 wide the result is -1, 0, 70. It adds up widths_ and not
// ColumnWidth, which calls this method for "Event" and would never return.
std::array<int, EntryList::ColumnCount> EntryList::ColumnStarts() const {
    std::array<int, ColumnCount> starts{};
    int x = 0;
    for (int column = 0; column < ColumnCount; ++column) {
        if (column < hidden_) {
            starts[static_cast<std::size_t>(column)] = -1;
            continue;
        }
        starts[static_cast<std::size_t>(column)] = x;
        x += widths_[static_cast<std::size_t>(column)];
    }
    return starts;
}

void EntryList::BuildHeadings() {
    // While this is set, OnHeaderNotice ignores width changes, so that the list's own work on the
    // header is not taken for a drag by the user.
    buildingHeadings_ = true;
    while (SendMessageW(header_, HDM_GETITEMCOUNT, 0, 0) > 0) {
        SendMessageW(header_, HDM_DELETEITEM, 0, 0);
    }
    for (int column = hidden_; column < ColumnCount; ++column) {
        HDITEMW item{};
        item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT | HDI_LPARAM;
        item.pszText = const_cast<wchar_t*>(Headings[column]);
        item.cxy = ColumnWidth(column);
        item.fmt = column == DurationColumn ? HDF_RIGHT : HDF_LEFT;
        item.fmt |= HDF_STRING;
        item.lParam = column;
        // Hidden columns have no heading, so the header's item 0 is column hidden_; OnHeaderNotice
        // adds hidden_ back to find the column.
        SendMessageW(header_, HDM_INSERTITEMW, static_cast<WPARAM>(column - hidden_),
                     reinterpret_cast<LPARAM>(&item));
    }
    buildingHeadings_ = false;
}

// Lets the header control choose its own place and height within the client area. headerHeight_
// must be known before the scroll bars are set, since the page size depends on it. Nothing is
// repainted here: a caller that changes what is shown invalidates the window itself.
void EntryList::Layout() {
    RECT client{};
    GetClientRect(hwnd_, &client);
    WINDOWPOS place{};
    HDLAYOUT layout{&client, &place};
    SendMessageW(header_, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
    headerHeight_ = place.cy;
    SetWindowPos(header_, nullptr, place.x, place.y, place.cx, place.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // The last heading reaches the right edge.
    const int last = ColumnCount - 1 - hidden_;
    HDITEMW item{};
    item.mask = HDI_WIDTH;
    item.cxy = ColumnWidth(EventColumn);
    buildingHeadings_ = true;
    SendMessageW(header_, HDM_SETITEMW, static_cast<WPARAM>(last), reinterpret_cast<LPARAM>(&item));
    buildingHeadings_ = false;
    UpdateScrollBars();
}

void EntryList::UpdateScrollBars() {
    const std::int64_t page = PageRows();
    const std::int64_t lastTop = std::max<std::int64_t>(0, count_ - page);
    // A taller window or a shorter log can leave top_ past the last full page, so it is pulled
    // back first.
    top_ = std::clamp<std::int64_t>(top_, 0, lastTop);
    SCROLLINFO rows{};
    rows.cbSize = sizeof(rows);
    // SIF_DISABLENOSCROLL greys a bar that is not needed instead of hiding it, so the client area
    // does not change size with the number of entries.
    rows.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    rows.nMin = 0;
    rows.nMax = static_cast<int>(std::max<std::int64_t>(0, count_ - 1));
    // Windows lets the thumb go up to nMax - nPage + 1: with 100 entries and a page of 10 that is
    // 99 - 10 + 1 = 90, the same as lastTop. When all entries fit, the page equals the count and
    // the bar has nowhere to go.
    rows.nPage = static_cast<UINT>(std::min<std::int64_t>(page, count_ > 0 ? count_ : 1));
    rows.nPos = static_cast<int>(top_);
    SetScrollInfo(hwnd_, SB_VERT, &rows, TRUE);

    SCROLLINFO columns{};
    columns.cbSize = sizeof(columns);
    columns.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    columns.nMin = 0;
    // One position for each column, 0 to 2, which is hidden_ itself; the last column can therefore
    // never be scrolled away.
    columns.nMax = ColumnCount - 1;
    columns.nPage = 1;
    columns.nPos = hidden_;
    SetScrollInfo(hwnd_, SB_HORZ, &columns, TRUE);
}

void EntryList::Reload() {
    count_ = static_cast<std::int64_t>(entries_.Count());
    // The selection is kept by row number, not by entry, and is dropped only if that row no longer
    // exists.
    if (selected_ > count_) {
        selected_ = 0;
    }
    UpdateScrollBars();
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void EntryList::SelectRow(RowNumber row) {
    const std::int64_t value = row.Value();
    // A row outside the list clears the selection and leaves the focus where it is; a valid one
    // also takes the focus.
    if (value < 1 || value > count_) {
        selected_ = 0;
        InvalidateRect(hwnd_, nullptr, TRUE);
        return;
    }
    MoveSelection(value);
    SetFocus(hwnd_);
}

// Moves the selection to the nearest valid row, so callers may pass numbers past either end. In an
// empty list it does nothing.
void EntryList::MoveSelection(std::int64_t row) {
    if (count_ == 0) {
        return;
    }
    row = std::clamp<std::int64_t>(row, 1, count_);
    const auto invalidateRow = [this](std::int64_t r) {
        if (r < 1) {
            return;
        }
        const std::int64_t shown = r - 1 - top_;
        // `shown` equal to PageRows() is the partly visible row at the bottom, which has to be
        // repainted too.
        if (shown < 0 || shown > PageRows()) {
            return;
        }
        RECT area{0, headerHeight_ + static_cast<int>(shown) * rowHeight_, ClientWidth(),
                  headerHeight_ + static_cast<int>(shown + 1) * rowHeight_};
        InvalidateRect(hwnd_, &area, TRUE);
    };
    invalidateRow(selected_);
    selected_ = row;
    EnsureVisible(row);
    // The lambda reads top_ at each call, so this second call finds the row's place after any
    // scrolling.
    invalidateRow(selected_);
}

// Scrolls only as far as needed. With a page of 10 and top_ = 0, row 15 has index 14 and asks for
// ScrollTo(6); top_ becomes 5 and the row is the last full one shown.
void EntryList::EnsureVisible(std::int64_t row) {
    const std::int64_t index = row - 1;
    const std::int64_t page = PageRows();
    if (index < top_) {
        ScrollTo(index + 1);
    } else if (index >= top_ + page) {
        ScrollTo(index - page + 2);
    }
}

// `top` is counted from 1, top_ from 0. All scrolling of rows comes through here, so callers need
// not check their own limits.
void EntryList::ScrollTo(std::int64_t top) {
    const std::int64_t lastTop = std::max<std::int64_t>(0, count_ - PageRows());
    const std::int64_t wanted = std::clamp<std::int64_t>(top - 1, 0, lastTop);
    if (wanted == top_) {
        return;
    }
    const std::int64_t moved = top_ - wanted;
    top_ = wanted;
    SetScrollPos(hwnd_, SB_VERT, static_cast<int>(top_), TRUE);
    RECT rows{0, headerHeight_, ClientWidth(), headerHeight_ + RowsAreaHeight()};
    // Rows that stay in view are moved as pixels, and only the uncovered strip is painted: from
    // top_ = 10 to 13, `moved` is -3 and the rows go up by three. A jump of a page or more leaves
    // nothing worth moving. The clip rectangle keeps the header out of it.
    if (moved > -PageRows() && moved < PageRows()) {
        ScrollWindowEx(hwnd_, 0, static_cast<int>(moved) * rowHeight_, &rows, &rows, nullptr,
                       nullptr, SW_INVALIDATE | SW_ERASE);
    } else {
        InvalidateRect(hwnd_, &rows, TRUE);
    }
}

// Hides the columns before `first`. Headings are rebuilt before Layout, which addresses the last
// heading by its index among the shown ones.
void EntryList::ShowColumnsFrom(int first) {
    first = std::clamp(first, 0, ColumnCount - 1);
    if (first == hidden_) {
        return;
    }
    hidden_ = first;
    BuildHeadings();
    Layout();
    InvalidateRect(hwnd_, nullptr, TRUE);
}

int EntryList::TrackPosition(int bar) const {
    // The 32-bit position: the scroll message's own is 16 bits only.
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_TRACKPOS;
    GetScrollInfo(hwnd_, bar, &info);
    return info.nTrackPos;
}

void EntryList::OnVerticalScroll(int request) {
    const std::int64_t page = PageRows();
    std::int64_t top = top_ + 1;
    switch (request) {
        case SB_LINEUP:
            --top;
            break;
        case SB_LINEDOWN:
            ++top;
            break;
        case SB_PAGEUP:
            top -= page;
            break;
        case SB_PAGEDOWN:
            top += page;
            break;
        case SB_TOP:
            top = 1;
            break;
        case SB_BOTTOM:
            // ScrollTo brings this back to the start of the last full page.
            top = count_;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            top = static_cast<std::int64_t>(TrackPosition(SB_VERT)) + 1;
            break;
        default:
            return;
    }
    ScrollTo(top);
}

void EntryList::OnHorizontalScroll(int request) {
    int first = hidden_;
    switch (request) {
        case SB_LINELEFT:
        case SB_PAGELEFT:
            --first;
            break;
        case SB_LINERIGHT:
        case SB_PAGERIGHT:
            ++first;
            break;
        case SB_LEFT:
            first = 0;
            break;
        case SB_RIGHT:
            first = ColumnCount - 1;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            first = TrackPosition(SB_HORZ);
            break;
        default:
            return;
    }
    ShowColumnsFrom(first);
}

// Gives the row as 0 for a heading and -1 where there is no entry. The borders are tried before
// the cells, because their reach extends into the cells on both sides; where two reaches meet,
// "Time" wins. A border's place also carries its row, so a press there still selects the entry.
ListPlace EntryList::PlaceAt(bool heading, POINT point) const {
    ListPlace place;
    const int x = static_cast<int>(point.x);
    if (heading) {
        place.row = 0;
    } else {
        const int y = static_cast<int>(point.y) - headerHeight_;
        // The sign has to be tested before dividing: -5 / 20 is 0 in C++, which would take a point
        // above the rows for the first row.
        const std::int64_t index = y >= 0 ? top_ + y / rowHeight_ : -1;
        place.row = index >= 0 && index < count_ ? static_cast<int>(index + 1) : -1;
    }
    const std::array<int, ColumnCount> starts = ColumnStarts();
    for (const int column : {TimeColumn, DurationColumn}) {
        if (column < hidden_) {
            continue;
        }
        const int edge =
            starts[static_cast<std::size_t>(column)] + widths_[static_cast<std::size_t>(column)];
        if (x >= edge - BorderReach && x <= edge + BorderReach) {
            place.zone = ListPlace::Zone::Border;
            place.column = column + 1;
            return place;
        }
    }
    int column = -1;
    for (int c = hidden_; c < ColumnCount; ++c) {
        const int start = starts[static_cast<std::size_t>(c)];
        if (x >= start && x < start + ColumnWidth(c)) {
            column = c;
        }
    }
    return CellPlace(column, place.row);
}

void EntryList::Paint(HDC dc, const RECT& area) {
    const HGDIOBJ oldFont = SelectObject(dc, font_);
    SetBkMode(dc, TRANSPARENT);
    const int width = ClientWidth();
    const std::array<int, ColumnCount> starts = ColumnStarts();
    // Taken once for the whole paint: "Event"'s width reads the client area.
    std::array<int, ColumnCount> cellWidths{};
    for (int column = hidden_; column < ColumnCount; ++column) {
        cellWidths[static_cast<std::size_t>(column)] = ColumnWidth(column);
    }
    const HBRUSH window = GetSysColorBrush(COLOR_WINDOW);
    const HBRUSH highlight = GetSysColorBrush(COLOR_HIGHLIGHT);
    const HBRUSH border = GetSysColorBrush(COLOR_BTNFACE);
    const bool focused = GetFocus() == hwnd_;

    // With a header of 20 and rows of 16, an area from 52 to 84 gives rows 2 to 4. The bottom edge
    // is exclusive, so the last row may lie just outside the area, where clipping drops it.
    const int firstShown = std::max(0, (static_cast<int>(area.top) - headerHeight_) / rowHeight_);
    const int lastShown = (static_cast<int>(area.bottom) - headerHeight_) / rowHeight_;
    for (int shown = firstShown; shown <= lastShown; ++shown) {
        const std::int64_t index = top_ + shown;
        const RECT line{0, headerHeight_ + shown * rowHeight_, width,
                        headerHeight_ + (shown + 1) * rowHeight_};
        if (index >= count_) {
            // Lines after the last entry are filled as well, since WM_ERASEBKGND leaves the whole
            // background to this method.
            FillRect(dc, &line, window);
            continue;
        }
        const bool selected = index + 1 == selected_;
        FillRect(dc, &line, selected ? highlight : window);
        SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        const EntryView entry = entries_.At(RowNumber(index + 1));
        for (int column = hidden_; column < ColumnCount; ++column) {
            const int start = starts[static_cast<std::size_t>(column)];
            RECT cell{start, line.top, start + cellWidths[static_cast<std::size_t>(column)],
                      line.bottom};
            if (HasBorder(column)) {
                const RECT edge{cell.right - BorderWidth, cell.top, cell.right, cell.bottom};
                FillRect(dc, &edge, border);
                // The border strip is taken off the cell before clipping, so that long text cannot
                // run over it.
                cell.right -= BorderWidth;
            }
            RECT text = cell;
            UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
            const int indent = indents_[static_cast<std::size_t>(column)];
            if (column == DurationColumn) {
                text.right -= indent;
                format |= DT_RIGHT;
            } else {
                text.left += indent;
            }
            const std::wstring shownText = CellText(entry, column);
            // Cut at the cell's edges.
            const int saved = SaveDC(dc);
            IntersectClipRect(dc, cell.left, cell.top, cell.right, cell.bottom);
            DrawTextW(dc, shownText.c_str(), static_cast<int>(shownText.size()), &text, format);
            // Undoes the clipping; otherwise the next cell would be cut to its overlap with this
            // one, which is empty.
            RestoreDC(dc, saved);
        }
        if (selected && focused) {
            // Drawn by XOR, so it must come after the row has been filled and written; drawn
            // twice, it would vanish.
            DrawFocusRect(dc, &line);
        }
    }
    SelectObject(dc, oldFont);
}

// Returns whether the key was used; the others go on to the default procedure. With nothing
// selected, Up and Down both lead to row 1, as -1 and 1 are brought into range from there.
bool EntryList::OnKey(WPARAM key) {
    const std::int64_t page = PageRows();
    const std::int64_t from = selected_;
    switch (key) {
        case VK_UP:
            MoveSelection(from - 1);
            return true;
        case VK_DOWN:
            MoveSelection(from + 1);
            return true;
        case VK_PRIOR:
            MoveSelection(from - page);
            return true;
        case VK_NEXT:
            MoveSelection(from + page);
            return true;
        case VK_HOME:
            MoveSelection(1);
            return true;
        case VK_END:
            MoveSelection(count_);
            return true;
        case VK_LEFT:
            ShowColumnsFrom(hidden_ - 1);
            return true;
        case VK_RIGHT:
            ShowColumnsFrom(hidden_ + 1);
            return true;
        default:
            return false;
    }
}

void EntryList::OnLeftPress(WPARAM wParam, LPARAM lParam) {
    SetFocus(hwnd_);
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const ListPlace place = PlaceAt(false, point);
    // A press below the last entry selects nothing and clears nothing.
    if (place.row > 0) {
        MoveSelection(place.row);
    }
    // The row is selected whatever keys are held; only the stored place and the callback need a
    // press without Shift, Ctrl or Alt.
    if (PlainLeft(wParam)) {
        lastPlace_ = place;
        if (onPlainLeftPress) {
            onPlainLeftPress();
        }
    }
}

bool EntryList::OnHeaderNotice(LPARAM lParam, LRESULT& result) {
    const auto* header = reinterpret_cast<const NMHEADERW*>(lParam);
    if (header->hdr.hwndFrom != header_) {
        return false;
    }
    const int column = hidden_ + header->iItem;
    switch (header->hdr.code) {
        case HDN_BEGINTRACKW:
        case HDN_BEGINTRACKA:
            // "Event" has no boundary to drag.
            result = column == EventColumn ? TRUE : FALSE;
            return true;
        case HDN_ITEMCHANGEDW:
        case HDN_ITEMCHANGEDA:
            if (!buildingHeadings_ && column != EventColumn && header->pitem != nullptr &&
                (header->pitem->mask & HDI_WIDTH) != 0) {
                // A column keeps at least one pixel beside its border. The Layout that follows
                // gives "Event" the space that is left, as its start has moved.
                widths_[static_cast<std::size_t>(column)] =
                    std::max(BorderWidth + 1, header->pitem->cxy);
                Layout();
                InvalidateRect(hwnd_, nullptr, TRUE);
            }
            result = 0;
            return true;
        default:
            return false;
    }
}

LRESULT EntryList::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            Layout();
            InvalidateRect(hwnd_, nullptr, TRUE);
            return 0;
        case WM_ERASEBKGND:
            return 1;  // the painting covers every pixel
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            const HDC dc = BeginPaint(hwnd_, &paint);
            Paint(dc, paint.rcPaint);
            EndPaint(hwnd_, &paint);
            return 0;
        }
        case WM_VSCROLL:
            OnVerticalScroll(LOWORD(wParam));
            return 0;
        case WM_HSCROLL:
            OnHorizontalScroll(LOWORD(wParam));
            return 0;
        case WM_MOUSEWHEEL: {
            const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
            // A wheel turn of one notch away from the user at top_ = 10 gives ScrollTo(11 - 3), so
            // top_ becomes 7.
            ScrollTo(top_ + 1 - static_cast<std::int64_t>(notches) * WheelRows);
            return 0;
        }
        case WM_GETDLGCODE:
            // Without this a dialog would use the arrow keys to move between its controls, and
            // OnKey would not see them.
            return DLGC_WANTARROWS;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            InvalidateRect(hwnd_, nullptr, TRUE);  // the focus rectangle
            return 0;
        case WM_KEYDOWN:
            if (OnKey(wParam)) {
                return 0;
            }
            break;
        case WM_LBUTTONDOWN:
            OnLeftPress(wParam, lParam);
            return 0;
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
            // Only takes the focus: neither the second press of a double click nor a right press
            // selects a row or calls onPlainLeftPress.
            SetFocus(hwnd_);
            return 0;
        case WM_NOTIFY: {
            LRESULT result = 0;
            if (OnHeaderNotice(lParam, result)) {
                return result;
            }
            break;
        }
        default:
            break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

}  // namespace quorvane::win32
