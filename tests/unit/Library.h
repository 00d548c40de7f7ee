// What every unit test stands on: the library loaded into winsim afresh, and its fixture.
// The library is loaded as the system would, once per test, so that every test starts from its
// load-time state; recorded call sequences are compared with expected tables.
#pragma once

#include "../KelviraExports.h"

#include <winsim/winsim.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

class Library {
  public:
    Library() = default;
    ~Library() { Unload(); }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // Maps the module and answers DLL_PROCESS_ATTACH. A FALSE answer is followed by the
    // DLL_PROCESS_DETACH and the unmapping that the system's loader does after a failed load.
    BOOL Load();
    // DLL_PROCESS_DETACH, then unmapping; nothing when not loaded.
    void Unload();

    template <typename Function> Function* Export(const char* name) {
        return reinterpret_cast<Function*>(Symbol(name));
    }
    // Every export, typed as the host calls them; each one missing is a failure.
    KelviraExports Exports();

  private:
    void* Symbol(const char* name);
    void* handle_ = nullptr;
};

// Passes when both sequences are equal; otherwise names the first index that differs and lists
// both sequences side by side.
testing::AssertionResult SameCalls(const std::vector<std::string>& expected,
                                   const std::vector<std::string>& actual);

// A fresh simulated machine for each test, and the library loaded into it on request.
class WinsimTest : public testing::Test {
  protected:
    void SetUp() override { winsim::Reset(); }

    // Loads the library and forgets the load's calls, so a test sees only its own.
    void LoadLibrary() {
        ASSERT_TRUE(library.Load());
        winsim::ClearCalls();
    }

    static std::vector<std::string> TaskbarCalls() {
        return winsim::CallsStartingWith("ITaskbarList3::");
    }

    Library library;
};

// A toolbar call as the call log writes it: the window, then all seven records, those after
// `records` the hidden slots not filled.
inline std::string ToolbarCall(const char* method, const std::string& window,
                               std::vector<std::string> records) {
    for (size_t id = records.size(); id < 7; ++id) {
        records.push_back("{" + std::to_string(id) + " 0 \"\" 8}");
    }
    records.insert(records.begin(), {window, "7"});
    return shell::CallText(std::string("ITaskbarList3::") + method, records);
}
inline std::string ToolbarCall(const char* method, HWND window, std::vector<std::string> records) {
    return ToolbarCall(method, winsim::Text(window), std::move(records));
}

inline HWND FakeHandle(uintptr_t value) {
    return reinterpret_cast<HWND>(value);
}

// Shows the window and lets its "TaskbarButtonCreated" arrive, as a host's application window
// has its button long before the library is loaded.
inline HWND Shown(HWND window) {
    ShowWindow(window, SW_SHOWNA);
    winsim::DispatchPosted();
    return window;
}
