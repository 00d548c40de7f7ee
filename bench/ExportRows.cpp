// The export rows: each status and toolbar export against the platform calls it must make.
// Also a click through the toolbar's window procedure against a minimal one. Window 0
// throughout: it names AppWnd, shown before the load, which has its button when first driven.
#include "Bench.h"

#include <cstdio>

namespace {

constexpr int Batch = 200;
constexpr int Buttons = 7;
constexpr size_t Lengths[] = {30, 259};
// 8-bit texts longer than what is kept: converted only as far as kept, a button's tip and a
// tooltip alike.
constexpr size_t LongLengths[] = {1000, 10000};
// Loads per round for the rows that need a fresh button table each time.
constexpr int LoadsPerRound = 20;

__attribute__((noinline)) void WINAPI OnClick(LONG) {
    asm volatile("");
}

std::string Named(const char* name, size_t length) {
    return std::string(name) + ", " + std::to_string(length) + " characters";
}

// The same call made of the library's export and of its floor.
template <typename Call>
Row Both(const KelviraExports& kelvira, const KelviraExports& floor, Call call) {
    return Compare(
        Batch, [&] { call(kelvira); }, [&] { call(floor); });
}

} // namespace

void StatusRows(const KelviraExports& kelvira, const KelviraExports& floor) {
    // The first call starts following the window's button.
    kelvira.SetTaskBarProgressValue(nullptr, 0);

    PrintHeading("status exports, window 0");
    PrintRow("SetTaskBarProgressValue", Both(kelvira, floor, [](const KelviraExports& e) {
                 e.SetTaskBarProgressValue(nullptr, 40);
             }));
    PrintRow("SetTaskBarProgressState, normal", Both(kelvira, floor, [](const KelviraExports& e) {
                 e.SetTaskBarProgressState(nullptr, 2);
             }));
    PrintRow("SetTaskBarOverlayIcon", Both(kelvira, floor, [](const KelviraExports& e) {
                 e.SetTaskBarOverlayIcon(nullptr, nullptr);
             }));
    for (const size_t length : Lengths) {
        Texts texts(length);
        PrintRow(Named("SetTaskBarToolTip", length).c_str(),
                 Both(kelvira, floor, [&](const KelviraExports& e) {
                     e.SetTaskBarToolTip(nullptr, texts.Next());
                 }));
        PrintRow(Named("SetTaskBarToolTipW", length).c_str(),
                 Both(kelvira, floor, [&](const KelviraExports& e) {
                     e.SetTaskBarToolTipW(nullptr, texts.NextWide());
                 }));
        PrintRow(Named("SetTaskBarOverlayIconW", length).c_str(),
                 Both(kelvira, floor, [&](const KelviraExports& e) {
                     e.SetTaskBarOverlayIconW(nullptr, nullptr, texts.NextWide());
                 }));
    }
    for (const size_t length : LongLengths) {
        Texts texts(length);
        PrintRow(Named("SetTaskBarToolTip", length).c_str(),
                 Both(kelvira, floor, [&](const KelviraExports& e) {
                     e.SetTaskBarToolTip(nullptr, texts.Next());
                 }));
    }
}

// TaskBarAddButton fills a slot for good, so each sample is a fresh load's seven adds, against
// the floor's seven, its table emptied first.
void AddButtonRows(const KelviraExports& floor) {
    PrintHeading("TaskBarAddButton, 7 buttons on a fresh load");
    for (const bool wideForm : {false, true}) {
        for (const size_t length : Lengths) {
            Texts texts(length);
            const auto add = [&](const KelviraExports& e) {
                wideForm ? e.TaskBarAddButtonW(nullptr, texts.NextWide(), (void*)OnClick, 1)
                         : e.TaskBarAddButton(nullptr, texts.Next(), (void*)OnClick, 1);
            };
            // The first add of each side is not timed: in a fresh image its path is new to the
            // caches, where the floor's has run the sample before.
            const Row row = CompareSamples(LoadsPerRound, Buttons - 1, [&](int k) {
                const HMODULE library = LoadLibraryW(KelviraPath.c_str());
                FaultIn(library);
                const KelviraExports kelvira = ExportsOf(library);
                // The floor's records in pages as new as the library's table in its fresh image.
                const FreshPages records(Buttons * sizeof(THUMBBUTTON));
                ResetFloor(static_cast<THUMBBUTTON*>(records.Get()));
                add(kelvira);
                add(floor);
                auto libraryAdds = [&] {
                    for (int i = 1; i < Buttons; ++i) {
                        add(kelvira);
                    }
                };
                auto floorAdds = [&] {
                    for (int i = 1; i < Buttons; ++i) {
                        add(floor);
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
                ResetFloor();
                return taken;
            });
            PrintRow(Named(wideForm ? "TaskBarAddButtonW" : "TaskBarAddButton", length).c_str(),
                     row);
        }
    }
}

void ToolbarRows(const KelviraExports& kelvira, const KelviraExports& floor) {
    ResetFloor();
    for (const KelviraExports* e : {&kelvira, &floor}) {
        for (int i = 0; i < Buttons; ++i) {
            e->TaskBarAddButton(nullptr, "tip", (void*)OnClick, 1);
        }
        // Installed on window 0's window, which has its button: every change updates it.
        e->TaskBarUpdateButtons(nullptr);
    }

    PrintHeading("toolbar exports, 7 buttons installed");
    PrintRow("TaskBarButtonEnabled",
             Both(kelvira, floor, [](const KelviraExports& e) { e.TaskBarButtonEnabled(3, 1); }));
    PrintRow("TaskBarButtonIcon", Both(kelvira, floor, [](const KelviraExports& e) {
                 e.TaskBarButtonIcon(3, nullptr);
             }));
    for (const size_t length : Lengths) {
        Texts texts(length);
        PrintRow(Named("TaskBarButtonToolTip", length).c_str(),
                 Both(kelvira, floor,
                      [&](const KelviraExports& e) { e.TaskBarButtonToolTip(3, texts.Next()); }));
        PrintRow(Named("TaskBarButtonToolTipW", length).c_str(),
                 Both(kelvira, floor, [&](const KelviraExports& e) {
                     e.TaskBarButtonToolTipW(3, texts.NextWide());
                 }));
    }
    for (const size_t length : LongLengths) {
        Texts texts(length);
        PrintRow(Named("TaskBarButtonToolTip", length).c_str(),
                 Both(kelvira, floor,
                      [&](const KelviraExports& e) { e.TaskBarButtonToolTip(3, texts.Next()); }));
    }
    PrintRow("TaskBarUpdateButtons", Both(kelvira, floor, [](const KelviraExports& e) {
                 e.TaskBarUpdateButtons(nullptr);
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
void ClickRow(const KelviraExports& kelvira) {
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
