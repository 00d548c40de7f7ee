// The Wine harness: the DLL's path, our windows, the library loaded, and the WineTest fixture.
#include "Harness.h"

#include <cstdlib>
#include <cstring>

namespace {

// Wine's own translation of a Unix path; any other path is already a Windows one.
std::wstring DosPath(const char* path) {
    if (path[0] != '/') {
        return std::wstring(path, path + std::strlen(path));
    }
    using DosFileName = WCHAR*(__cdecl*)(const char*);
    const auto toDos = reinterpret_cast<DosFileName>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
    if (toDos != nullptr) {
        if (WCHAR* dos = toDos(path)) {
            std::wstring path(dos);
            HeapFree(GetProcessHeap(), 0, dos);
            return path;
        }
    }
    return std::wstring(path, path + std::strlen(path));
}

void RegisterWindowClass(const wchar_t* className) {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className;
    // A second registration of the same class fails harmlessly.
    RegisterClassW(&windowClass);
}

} // namespace

// KELVIRA_DLL in the environment (children inherit it) points the tests at another build.
const std::wstring& KelviraDllPath() {
    static const std::wstring path = [] {
        const char* chosen = std::getenv("KELVIRA_DLL");
        return DosPath(chosen != nullptr && *chosen != 0 ? chosen : KELVIRA_DLL_UNIX_PATH);
    }();
    return path;
}

bool KelviraLoaded() {
    return GetModuleHandleW(KelviraDllPath().c_str()) != nullptr;
}

TopLevelWindow::TopLevelWindow(const wchar_t* className, DWORD exStyle, HWND owner)
    : className_(className) {
    RegisterWindowClass(className);
    // WS_POPUP without WS_VISIBLE: top-level and hidden, as the host's application window.
    window_ = CreateWindowExW(exStyle, className, L"Kelvira test", WS_POPUP, 0, 0, 100, 100, owner,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
}

TopLevelWindow::~TopLevelWindow() {
    if (window_ != nullptr) {
        DestroyWindow(window_);
    }
    // Class names match without regard to case: a later "tapplication" must not find this class
    // still registered. Fails harmlessly while other windows of the class remain.
    UnregisterClassW(className_.c_str(), GetModuleHandleW(nullptr));
}

bool KelviraLibrary::Load() {
    module_ = LoadLibraryW(KelviraDllPath().c_str());
    filtersWatched_ = module_ != nullptr && WatchMessageFilters(module_);
    return module_ != nullptr;
}

KelviraExports KelviraLibrary::Exports() const {
    KelviraExports exports;
    exports.Bind([this](const char* name) { return Address(name); });
    return exports;
}

void KelviraLibrary::Unload() {
    if (module_ != nullptr) {
        FreeLibrary(module_);
        module_ = nullptr;
        filtersWatched_ = false;
    }
}

void WineTest::SetUp() {
    Recorder().Reset();
    registration_.emplace();
    ASSERT_EQ(registration_->Result(), S_OK) << "CoRegisterClassObject";
    watch_.emplace();
    ASSERT_TRUE(watch_->Installed()) << "SetWindowsHookExW failed, error " << GetLastError();
    if (createHostWindow_) {
        host_.emplace(L"TApplication");
        ASSERT_NE(host_->Handle(), nullptr);
        ShowWindow(host_->Handle(), SW_SHOWNA);
    }
    if (createOtherWindow_) {
        other_.emplace(L"KelviraOtherWindow");
        ASSERT_NE(other_->Handle(), nullptr);
        ShowWindow(other_->Handle(), SW_SHOWNA);
    }
    windows_ = {};
    windows_.Set(cases::Wnd::Host, host_ ? host_->Handle() : nullptr);
    windows_.Set(cases::Wnd::Other, other_ ? other_->Handle() : nullptr);
    if (loadInSetUp_) {
        Load();
    }
}

void WineTest::TearDown() {
    // Windows go while the DLL is still there: one of them may still have a window procedure
    // of the DLL's in place when a test stopped early.
    other_.reset();
    host_.reset();
    Unload();
    watch_.reset();
    registration_.reset();
}

void WineTest::Load() {
    ASSERT_FALSE(KelviraLoaded()) << "Kelvira.dll is still loaded from an earlier test";
    if (deliverBeforeLoad_) {
        DeliverPosted();
    }
    Recorder().ClearCalls();
    ASSERT_TRUE(library_.Load()) << "LoadLibraryW failed, error " << GetLastError();
    ASSERT_TRUE(library_.FiltersWatched()) << "Kelvira.dll imports no GetProcAddress";
    dll_ = library_.Exports();
    loadCalls_ = Recorder().Calls();
    Recorder().ClearCalls();
}

void WineTest::Reload() {
    Unload();
    ASSERT_TRUE(library_.Load()) << "LoadLibraryW failed, error " << GetLastError();
    ASSERT_TRUE(library_.FiltersWatched()) << "Kelvira.dll imports no GetProcAddress";
    dll_ = library_.Exports();
}

void WineTest::Unload() {
    library_.Unload();
    dll_ = {};
    EXPECT_FALSE(KelviraLoaded()) << "FreeLibrary left Kelvira.dll mapped";
}
