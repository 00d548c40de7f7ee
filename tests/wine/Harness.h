// What every test of the real DLL stands on, and WineTest, the fixture that puts it together.
// The DLL's path, windows of our own, the library loaded for a scope with its exports, and the
// recorder.
#pragma once

#include "../KelviraExports.h"
#include "CallCheck.h"
#include "ShellWatch.h"
#include "WineTaskbarRecorder.h"

#include <gtest/gtest.h>
#include <uxtheme.h>

#include <optional>
#include <string>

// Kelvira.dll as a Windows path.
const std::wstring& KelviraDllPath();

// True while Kelvira.dll is mapped into this process.
bool KelviraLoaded();

// A hidden top-level window of the process whose window class is `className`, registered for
// as long as windows of it exist; `owner` makes it an owned window.
class TopLevelWindow {
  public:
    explicit TopLevelWindow(const wchar_t* className, DWORD exStyle = 0, HWND owner = nullptr);
    ~TopLevelWindow();
    TopLevelWindow(const TopLevelWindow&) = delete;
    TopLevelWindow& operator=(const TopLevelWindow&) = delete;

    HWND Handle() const { return window_; }

  private:
    std::wstring className_;
    HWND window_ = nullptr;
};

// Kelvira.dll loaded by LoadLibraryW until Unload or the end of the scope.
class KelviraLibrary {
  public:
    KelviraLibrary() = default;
    ~KelviraLibrary() { Unload(); }
    KelviraLibrary(const KelviraLibrary&) = delete;
    KelviraLibrary& operator=(const KelviraLibrary&) = delete;

    // False when LoadLibraryW returned null; GetLastError tells why. The loaded DLL's message
    // filters are watched from then on (WatchMessageFilters).
    bool Load();
    void Unload();
    HMODULE Module() const { return module_; }
    // Whether the DLL's message filters are watched.
    bool FiltersWatched() const { return filtersWatched_; }

    FARPROC Address(const char* name) const { return GetProcAddress(module_, name); }
    FARPROC Address(WORD ordinal) const {
        return GetProcAddress(module_, MAKEINTRESOURCEA(ordinal));
    }
    // Every export by its name; one the DLL lacks is null.
    KelviraExports Exports() const;
    // One export typed as the caller declares it, found by name or by ordinal.
    template <typename Function, typename Key> Function Export(Key key) const {
        return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(Address(key)));
    }

  private:
    HMODULE module_ = nullptr;
    bool filtersWatched_ = false;
};

// Each test starts with a freshly loaded DLL (its state is module-level and lives as long as the
// load), a "TApplication" window of ours for it to find, and the recorder in place of the shell's
// taskbar list, answering as the shell does for the windows of the test's thread (ShellWatch).
// The host and the other window are shown before the load and have their taskbar buttons, as a
// real host's windows have theirs long before the library comes. Fixtures whose tests arrange
// windows or script the recorder before the load clear loadInSetUp_, createHostWindow_ or
// createOtherWindow_ in their constructor and call Load() themselves.
class WineTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Delivers what the shell posted for the windows so far, then loads the DLL and moves what
    // the recorder saw during the load into LoadCalls(). Fatal failure if the DLL was already
    // loaded (its state would not be fresh), does not load, or its filters cannot be watched.
    void Load();
    // Frees the DLL and checks that it really went away.
    void Unload();
    // Unloads and loads the DLL again, as a script's UnloadDLL and a later call do; what the
    // recorder saw stays.
    void Reload();

    // The loaded DLL's exports, bound at each load; a test checks those it calls.
    const KelviraExports& Dll() const { return dll_; }
    HWND Window(cases::Wnd wnd) const { return windows_.Window(wnd); }
    const WindowRoles& Windows() const { return windows_; }
    const KelviraLibrary& Library() const { return library_; }
    // The calls made during the last Load().
    const std::vector<TaskbarCall>& LoadCalls() const { return loadCalls_; }
    // The calls made since the last Load() against `expected`.
    ::testing::AssertionResult CallsSinceLoad(std::span<const ExpectedCall> expected) const {
        return CallsMatch(Recorder().Calls(), expected, windows_);
    }

    // A fixture that leaves messages waiting for the load, as a host may, clears this.
    bool deliverBeforeLoad_ = true;
    bool loadInSetUp_ = true;
    bool createHostWindow_ = true;
    bool createOtherWindow_ = true;

  private:
    std::optional<RecorderRegistration> registration_;
    std::optional<ShellWatch> watch_;
    std::optional<TopLevelWindow> host_;
    std::optional<TopLevelWindow> other_;
    KelviraLibrary library_;
    KelviraExports dll_;
    WindowRoles windows_;
    std::vector<TaskbarCall> loadCalls_;
};
