// comctl32's window subclassing, for every procedure the library puts into a host window.
#include "WindowSubclass.h"

namespace {

// SetWindowSubclass and its siblings by their ordinals, which every comctl32 version exports,
// whether or not it names them.
constexpr WORD SetSubclassOrdinal = 410;
constexpr WORD RemoveSubclassOrdinal = 412;
constexpr WORD DefSubclassOrdinal = 413;

HMODULE CommonControls = nullptr;
decltype(&SetWindowSubclass) SetSubclass = nullptr;
decltype(&RemoveWindowSubclass) RemoveSubclass = nullptr;
decltype(&DefSubclassProc) DefSubclass = nullptr;
// Subclass procedures of the library's under way, nested ones counted too.
int Running = 0;

template <typename Function> Function ByOrdinal(WORD ordinal) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-cstyle-cast): the platform's macro, as it is.
    return FindFunction<Function>(CommonControls, MAKEINTRESOURCEA(ordinal));
}

bool LoadSubclassFunctions() {
    if (CommonControls == nullptr) {
        CommonControls = LoadLibraryW(WIDE("comctl32.dll"));
        SetSubclass = ByOrdinal<decltype(SetSubclass)>(SetSubclassOrdinal);
        RemoveSubclass = ByOrdinal<decltype(RemoveSubclass)>(RemoveSubclassOrdinal);
        DefSubclass = ByOrdinal<decltype(DefSubclass)>(DefSubclassOrdinal);
    }
    return SetSubclass != nullptr && RemoveSubclass != nullptr && DefSubclass != nullptr;
}

void FreeCommonControls() {
    if (CommonControls != nullptr) {
        FreeLibrary(CommonControls);
        CommonControls = nullptr;
        SetSubclass = nullptr;
        RemoveSubclass = nullptr;
        DefSubclass = nullptr;
    }
}

} // namespace

bool Subclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id, DWORD_PTR data) {
    return LoadSubclassFunctions() && SetSubclass(window, procedure, id, data) != FALSE;
}

void Unsubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id) {
    if (RemoveSubclass != nullptr) {
        RemoveSubclass(window, procedure, id);
    }
}

LRESULT PassOn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefSubclass(window, message, wParam, lParam);
}

void ReleaseSubclassing(Teardown teardown) {
    if (teardown == Teardown::ByScript && Running == 0) {
        FreeCommonControls();
    }
}

SubclassProcedureRuns::SubclassProcedureRuns() {
    ++Running;
}

SubclassProcedureRuns::~SubclassProcedureRuns() {
    --Running;
}
