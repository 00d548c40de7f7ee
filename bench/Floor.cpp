// The floor of each export timed (see Bench.h), the least any implementation must do.
// The version asked on every call, window 0 named by one GetWindowLongW, one taskbar-list call,
// and a failed one ending the process.
#include "Bench.h"

#include <cstdio>

namespace {

// Keeps one toolbar for the whole process: a table of records, the count of those filled and the
// window it is installed on. Adding a button only fills a record; UpdateButtons names the window,
// and from then on each change to a record sends the whole filled part of the table to Shell.
// AppWnd, Shell and CodePage must be set before these functions run, and ResetFloor starts the
// toolbar over.
constexpr LONG Buttons = 7;
// The size of a record's szTip with its terminator, so a tip keeps at most 259 units.
constexpr int TipUnits = 260;

THUMBBUTTON OwnRecords[Buttons] = {};
// Either OwnRecords or memory lent through ResetFloor, which must stay valid until the next reset.
THUMBBUTTON* Records = OwnRecords;
LONG Filled = 0;
HWND ToolbarWindow = nullptr;
LONG LatestValue = 0;

bool Win7() {
    OSVERSIONINFOW info;
    info.dwOSVersionInfoSize = sizeof info;
    return GetVersionExW(&info) &&
           (info.dwMajorVersion > 6 || (info.dwMajorVersion == 6 && info.dwMinorVersion >= 1));
}

// A window given is taken unasked. Window 0 becomes AppWnd, or null while AppWnd has the
// tool-window style.
HWND Target(HWND wnd) {
    if (wnd != nullptr) {
        return wnd;
    }
    return (GetWindowLongW(AppWnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) == 0 ? AppWnd : nullptr;
}

void Check(HRESULT result) {
    if (FAILED(result)) {
        std::fprintf(stderr, "a taskbar-list call of the floor failed: 0x%08lX\n", result);
        ExitProcess(229);
    }
}

// Indexes count from 1, as Add returns them: index 3 is Records[2]. On an empty toolbar no index
// passes.
bool IsSlot(LONG index) {
    return index >= 1 && index <= Filled;
}

void ConvertTip(WCHAR* field, const char* tip) {
    // A length of -1 converts the terminator too. A tip that does not fit the field makes the call
    // return 0, so it ends up empty rather than cut.
    if (tip == nullptr || MultiByteToWideChar(CodePage, 0, tip, -1, field, TipUnits) == 0) {
        field[0] = 0;
    }
}

// Two units a round, each tested, as the library copies: the floor is the copy any
// implementation makes, made no slower.
void CopyTip(WCHAR* field, const WCHAR* tip) {
    if (tip == nullptr) {
        field[0] = 0;
        return;
    }
    // Leaves the field's last unit for the terminator. Of a longer tip, 129 rounds copy 258 units,
    // the single step below copies the 259th, and the zero goes into field[259].
    const WCHAR* const last = tip + TipUnits - 1;
    for (; last - tip >= 2; tip += 2, field += 2) {
        if ((field[0] = tip[0]) == 0 || (field[1] = tip[1]) == 0) {
            return;
        }
    }
    if (tip != last && (*field = *tip) != 0) {
        ++field;
    }
    *field = 0;
}

// Leaves Filled alone: Add raises it once the tip is in, so a half-filled record is never counted.
THUMBBUTTON* NextRecord(HICON icon) {
    if (!Win7() || Filled == Buttons) {
        return nullptr;
    }
    THUMBBUTTON& button = Records[Filled];
    button.dwMask = static_cast<THUMBBUTTONMASK>(THB_ICON | THB_TOOLTIP | THB_FLAGS);
    button.iId = static_cast<UINT>(Filled);
    button.hIcon = icon;
    button.dwFlags = THBF_ENABLED;
    return &button;
}

void Update() {
    // Before UpdateButtons has named a window, changes stay in the table.
    if (ToolbarWindow != nullptr) {
        Check(Shell->ThumbBarUpdateButtons(ToolbarWindow, static_cast<UINT>(Filled), Records));
    }
}

void WINAPI ProgressValue(HWND wnd, LONG value) {
    // Stored ahead of the version gate, for ProgressState to send again.
    LatestValue = value;
    if (Win7()) {
        Check(Shell->SetProgressValue(Target(wnd), static_cast<ULONGLONG>(LONGLONG{value}), 100));
    }
}

// A state that shows a bar sends the latest value first, each behind its own gate.
void WINAPI ProgressState(HWND wnd, LONG state) {
    // Resolved once for both calls: ProgressValue gets a window that is no longer 0, so its own
    // Target returns at once without a second GetWindowLongW.
    const HWND target = Target(wnd);
    if (state == TBPF_NORMAL || state == TBPF_ERROR || state == TBPF_PAUSED) {
        ProgressValue(target, LatestValue);
    }
    if (Win7()) {
        Check(Shell->SetProgressState(target, static_cast<TBPFLAG>(state)));
    }
}

void WINAPI ToolTip(HWND wnd, const char* text) {
    if (Win7()) {
        WCHAR tip[TipUnits];
        ConvertTip(tip, text);
        Check(Shell->SetThumbnailTooltip(Target(wnd), tip));
    }
}

void WINAPI ToolTipW(HWND wnd, const WCHAR* text) {
    if (Win7()) {
        Check(Shell->SetThumbnailTooltip(Target(wnd), text != nullptr ? text : L""));
    }
}

void WINAPI OverlayIcon(HWND wnd, HICON icon) {
    if (Win7()) {
        Check(Shell->SetOverlayIcon(Target(wnd), icon, nullptr));
    }
}

void WINAPI OverlayIconW(HWND wnd, HICON icon, const WCHAR* description) {
    if (Win7()) {
        Check(Shell->SetOverlayIcon(Target(wnd), icon, description));
    }
}

// The next record filled, its tip by `fillTip`; 0 when none was.
template <typename FillTip> LONG Add(HICON icon, FillTip fillTip) {
    // The first add gives its record the id 0 and returns 1; with seven records filled, the next
    // returns 0.
    THUMBBUTTON* button = NextRecord(icon);
    if (button == nullptr) {
        return 0;
    }
    fillTip(button->szTip);
    return ++Filled;
}

LONG WINAPI AddButton(HICON icon, const char* tip, void*, DWORD) {
    return Add(icon, [&](WCHAR* field) { ConvertTip(field, tip); });
}

LONG WINAPI AddButtonW(HICON icon, const WCHAR* tip, void*, DWORD) {
    return Add(icon, [&](WCHAR* field) { CopyTip(field, tip); });
}

void WINAPI ButtonEnabled(LONG index, DWORD enabled) {
    if (Win7() && IsSlot(index)) {
        // Only the low byte counts, so 0x100 disables the button.
        Records[index - 1].dwFlags = (enabled & 0xFF) != 0 ? THBF_ENABLED : THBF_DISABLED;
        Update();
    }
}

void WINAPI ButtonToolTip(LONG index, const char* tip) {
    if (Win7() && IsSlot(index)) {
        ConvertTip(Records[index - 1].szTip, tip);
        Update();
    }
}

void WINAPI ButtonToolTipW(LONG index, const WCHAR* tip) {
    if (Win7() && IsSlot(index)) {
        CopyTip(Records[index - 1].szTip, tip);
        Update();
    }
}

void WINAPI ButtonIcon(LONG index, HICON icon) {
    if (Win7() && IsSlot(index)) {
        Records[index - 1].hIcon = icon;
        Update();
    }
}

void WINAPI UpdateButtons(HWND wnd) {
    if (Win7()) {
        ToolbarWindow = Target(wnd);
        Update();
    }
}

void WINAPI Destroy() {}

} // namespace

// The initialisers must keep the order in which KelviraExports declares its members.
KelviraExports FloorExports() {
    // The preview modes have no rows of this kind, and so no floor.
    return {.TaskBarDestroy = Destroy,
            .SetTaskBarProgressValue = ProgressValue,
            .SetTaskBarProgressState = ProgressState,
            .SetTaskBarToolTip = ToolTip,
            .SetTaskBarToolTipW = ToolTipW,
            .SetTaskBarOverlayIcon = OverlayIcon,
            .SetTaskBarOverlayIconW = OverlayIconW,
            .TaskBarAddButton = AddButton,
            .TaskBarAddButtonW = AddButtonW,
            .TaskBarButtonEnabled = ButtonEnabled,
            .TaskBarButtonToolTip = ButtonToolTip,
            .TaskBarButtonToolTipW = ButtonToolTipW,
            .TaskBarButtonIcon = ButtonIcon,
            .TaskBarUpdateButtons = UpdateButtons};
}

void ResetFloor(THUMBBUTTON* records) {
    // Old record contents may stay: Add rewrites a record's mask, id, icon, flags and tip before
    // counting it.
    Records = records != nullptr ? records : OwnRecords;
    Filled = 0;
    ToolbarWindow = nullptr;
}
