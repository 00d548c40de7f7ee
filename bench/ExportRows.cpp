// The status and toolbar exports, each against the platform calls it must make, and a click
// through the toolbar's window procedure against a minimal one. Window 0 throughout: it names
// AppWnd, shown before the load, which has its button when first driven.
#include "Bench.h"

#include <cstdio>

namespace {

constexpr int Batch = 200;
constexpr int Buttons = 7;
constexpr UINT TipUnits = 260;
constexpr size_t Lengths[] = {30, 259};
// Loads per round for the rows that need a fresh button table each time.
constexpr int LoadsPerRound = 20;

__attribute__((noinline)) void WINAPI OnClick(LONG) {
    asm volatile("");
}

std::string Named(const char* name, size_t length) {
    return std::string(name) + ", " + std::to_string(length) + " characters";
}

// The one copy a UTF-16 tip needs to be in its record, as a direct caller writes it. Out of line,
// so that its code is the same in every row.
__attribute__((noinline)) void FloorCopyTip(WCHAR* field, const WCHAR* tip) {
    UINT units = 0;
    for (; units + 1 < TipUnits && tip[units] != 0; ++units) {
        field[units] = tip[units];
    }
    field[units] = 0;
}

void FloorConvertTip(WCHAR* field, const char* tip) {
    if (MultiByteToWideChar(CodePage, 0, tip, -1, field, TipUnits) == 0) {
        field[0] = 0;
    }
}

void FloorFill(THUMBBUTTON& button, UINT id) {
    button.dwMask = static_cast<THUMBBUTTONMASK>(THB_ICON | THB_TOOLTIP | THB_FLAGS);
    button.iId = id;
    button.hIcon = nullptr;
    button.dwFlags = THBF_ENABLED;
}

void FloorUpdate(HWND window, THUMBBUTTON* buttons) {
    FloorCheck(Shell->ThumbBarUpdateButtons(window, Buttons, buttons));
}

} // namespace

void StatusRows(const Exports& kelvira) {
    // The first call starts following the window's button.
    kelvira.SetTaskBarProgressValue(nullptr, 0);

    PrintHeading("status exports, window 0");
    PrintRow("SetTaskBarProgressValue",
             Compare(
                 Batch, [&] { kelvira.SetTaskBarProgressValue(nullptr, 40); },
                 [] {
                     if (FloorWin7()) {
                         FloorCheck(Shell->SetProgressValue(FloorOwner(), 40, 100));
                     }
                 }));
    // A state that shows a bar sends the latest value first, each behind its own gate.
    PrintRow("SetTaskBarProgressState, normal",
             Compare(
                 Batch, [&] { kelvira.SetTaskBarProgressState(nullptr, 2); },
                 [] {
                     const HWND owner = FloorOwner();
                     if (FloorWin7()) {
                         FloorCheck(Shell->SetProgressValue(owner, 40, 100));
                     }
                     if (FloorWin7()) {
                         FloorCheck(Shell->SetProgressState(owner, TBPF_NORMAL));
                     }
                 }));
    PrintRow("SetTaskBarOverlayIcon",
             Compare(
                 Batch, [&] { kelvira.SetTaskBarOverlayIcon(nullptr, nullptr); },
                 [] {
                     if (FloorWin7()) {
                         FloorCheck(Shell->SetOverlayIcon(FloorOwner(), nullptr, nullptr));
                     }
                 }));
    for (const size_t length : Lengths) {
        const std::string text = Text(length);
        const std::wstring wide = WideText(length);
        PrintRow(Named("SetTaskBarToolTip", length).c_str(),
                 Compare(
                     Batch, [&] { kelvira.SetTaskBarToolTip(nullptr, text.c_str()); },
                     [&] {
                         if (FloorWin7()) {
                             WCHAR tip[TipUnits];
                             FloorConvertTip(tip, text.c_str());
                             FloorCheck(Shell->SetThumbnailTooltip(FloorOwner(), tip));
                         }
                     }));
        PrintRow(Named("SetTaskBarToolTipW", length).c_str(),
                 Compare(
                     Batch, [&] { kelvira.SetTaskBarToolTipW(nullptr, wide.c_str()); },
                     [&] {
                         if (FloorWin7()) {
                             FloorCheck(Shell->SetThumbnailTooltip(FloorOwner(), wide.c_str()));
                         }
                     }));
        PrintRow(Named("SetTaskBarOverlayIconW", length).c_str(),
                 Compare(
                     Batch, [&] { kelvira.SetTaskBarOverlayIconW(nullptr, nullptr, wide.c_str()); },
                     [&] {
                         if (FloorWin7()) {
                             FloorCheck(Shell->SetOverlayIcon(FloorOwner(), nullptr, wide.c_str()));
                         }
                     }));
    }
}

// TaskBarAddButton fills a slot for good, so each sample is a fresh load's seven adds, against
// the floor's seven records filled the same way in that load.
void AddButtonRows() {
    PrintHeading("TaskBarAddButton, 7 buttons on a fresh load");
    for (const bool wideForm : {false, true}) {
        for (const size_t length : Lengths) {
            const std::string text = Text(length);
            const std::wstring wide = WideText(length);
            const Row row = CompareSamples(LoadsPerRound, Buttons, [&](int k) {
                const HMODULE library = LoadLibraryW(KelviraPath.c_str());
                FaultIn(library);
                const Exports kelvira(library);
                // The tip's path once through, which takes no slot while no toolbar is there.
                for (LONG slot = 1; slot <= Buttons; ++slot) {
                    wideForm ? kelvira.TaskBarButtonToolTipW(slot, wide.c_str())
                             : kelvira.TaskBarButtonToolTip(slot, text.c_str());
                }
                auto libraryAdds = [&] {
                    for (int i = 0; i < Buttons; ++i) {
                        wideForm
                            ? kelvira.TaskBarAddButtonW(nullptr, wide.c_str(), (void*)OnClick, 1)
                            : kelvira.TaskBarAddButton(nullptr, text.c_str(), (void*)OnClick, 1);
                    }
                };
                THUMBBUTTON records[Buttons] = {};
                auto floorAdds = [&] {
                    for (UINT i = 0; i < Buttons && FloorWin7(); ++i) {
                        FloorFill(records[i], i);
                        wideForm ? FloorCopyTip(records[i].szTip, wide.c_str())
                                 : FloorConvertTip(records[i].szTip, text.c_str());
                    }
                };
                Sample taken;
                if (k % 2 == 0) {
                    taken.library = Time(1, libraryAdds);
                    taken.floor = Time(1, floorAdds);
                } else {
                    taken.floor = Time(1, floorAdds);
                    taken.library = Time(1, libraryAdds);
                }
                FreeLibrary(library);
                return taken;
            });
            PrintRow(Named(wideForm ? "TaskBarAddButtonW" : "TaskBarAddButton", length).c_str(),
                     row);
        }
    }
}

void ToolbarRows(const Exports& kelvira) {
    THUMBBUTTON records[Buttons] = {};
    for (UINT i = 0; i < Buttons; ++i) {
        kelvira.TaskBarAddButton(nullptr, "tip", (void*)OnClick, 1);
        FloorFill(records[i], i);
        FloorConvertTip(records[i].szTip, "tip");
    }
    // Installed on window 0's window, which has its button: every change updates the toolbar.
    kelvira.TaskBarUpdateButtons(nullptr);

    PrintHeading("toolbar exports, 7 buttons installed");
    PrintRow("TaskBarButtonEnabled", Compare(
                                         Batch, [&] { kelvira.TaskBarButtonEnabled(3, 1); },
                                         [&] {
                                             if (FloorWin7()) {
                                                 records[2].dwFlags = THBF_ENABLED;
                                                 FloorUpdate(AppWnd, records);
                                             }
                                         }));
    PrintRow("TaskBarButtonIcon", Compare(
                                      Batch, [&] { kelvira.TaskBarButtonIcon(3, nullptr); },
                                      [&] {
                                          if (FloorWin7()) {
                                              records[2].hIcon = nullptr;
                                              FloorUpdate(AppWnd, records);
                                          }
                                      }));
    for (const size_t length : Lengths) {
        const std::string text = Text(length);
        const std::wstring wide = WideText(length);
        PrintRow(Named("TaskBarButtonToolTip", length).c_str(),
                 Compare(
                     Batch, [&] { kelvira.TaskBarButtonToolTip(3, text.c_str()); },
                     [&] {
                         if (FloorWin7()) {
                             FloorConvertTip(records[2].szTip, text.c_str());
                             FloorUpdate(AppWnd, records);
                         }
                     }));
        PrintRow(Named("TaskBarButtonToolTipW", length).c_str(),
                 Compare(
                     Batch, [&] { kelvira.TaskBarButtonToolTipW(3, wide.c_str()); },
                     [&] {
                         if (FloorWin7()) {
                             FloorCopyTip(records[2].szTip, wide.c_str());
                             FloorUpdate(AppWnd, records);
                         }
                     }));
    }
    PrintRow("TaskBarUpdateButtons", Compare(
                                         Batch, [&] { kelvira.TaskBarUpdateButtons(nullptr); },
                                         [&] {
                                             if (FloorWin7()) {
                                                 FloorUpdate(FloorOwner(), records);
                                             }
                                         }));
}

namespace {

WNDPROC MinimalPrevious = nullptr;

// What any toolbar's window procedure does with a click: the button's procedure, then the
// window's own.
LRESULT CALLBACK MinimalSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && HIWORD(wParam) == THBN_CLICKED && LOWORD(wParam) < Buttons) {
        OnClick(LOWORD(wParam) + 1);
    }
    return CallWindowProcW(MinimalPrevious, window, message, wParam, lParam);
}

} // namespace

// The library's toolbar procedure sits on AppWnd over its button watcher. The minimal one goes
// on OtherWnd over the same watcher, which the overlay call puts in.
void ClickRow(const Exports& kelvira) {
    kelvira.SetTaskBarOverlayIcon(OtherWnd, nullptr);
    MinimalPrevious = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(OtherWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MinimalSubclass)));
    const WPARAM click = MAKEWPARAM(0, THBN_CLICKED);
    PrintHeading("a click on the first toolbar button");
    PrintRow("WM_COMMAND through the toolbar's procedure",
             Compare(
                 Batch, [&] { SendMessageW(AppWnd, WM_COMMAND, click, 0); },
                 [&] { SendMessageW(OtherWnd, WM_COMMAND, click, 0); }));
    SetWindowLongPtrW(OtherWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MinimalPrevious));
}
