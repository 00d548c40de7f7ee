// Runs the shared cases against one layer's library and platform, which its World stands for.
// winsim in the unit tests, the real DLL and Windows (Wine) in the Wine tests; the steps, the
// click procedures, the windows' own procedures and the comparison are the same everywhere.
#pragma once

#include "Format.h"

#include "../KelviraExports.h"
#include "ShellModel.h"
#include "TaskbarCall.h"

#include <windows.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

namespace cases {

// A layer's windows and icons by role, and the calls its recorder saw in the text form of
// Cases.h, with their handles named by role.
class Roles {
  public:
    virtual ~Roles() = default;
    virtual HWND Window(Wnd wnd) const = 0;
    virtual HICON IconHandle(Icon icon) const = 0;

    // Role names for handles; a handle of no role in hex.
    std::string NameOf(HWND window) const;
    std::string NameOf(HICON icon) const;
    // A call as a recorder saw it, in the text form of Cases.h.
    std::string Describe(const shell::TaskbarCall& call) const;
};

// One layer: its windows and icons by role, made as the case's Setup says, its loaded library,
// and its model of the shell with what its taskbar-list stand-in received.
class World : public Roles {
  public:
    // The taskbar-list calls since the library was loaded, in the text form of Cases.h.
    virtual std::vector<std::string> TaskbarCalls() const = 0;

    // Delivers what was posted to the windows, as the host's message loop does.
    virtual void Pump() = 0;
    virtual void Show(Wnd wnd) = 0;
    virtual void Hide(Wnd wnd) = 0;
    virtual void Restart() = 0;
    // FreeLibrary and LoadLibrary of the library, its exports bound anew; what the taskbar-list
    // stand-in received stays.
    virtual void Reload() = 0;
    // The shell's click on toolbar button `id` of the window, posted if its filter lets it in.
    virtual void ShellClick(Wnd wnd, int32_t id) = 0;
    // The shell's answers as the Do steps of the same names say.
    virtual void ChangeDisplay() = 0;
    virtual void Busy(int calls) = 0;
    virtual void EndExplorer() = 0;
    virtual void Pumping(bool on) = 0;
    virtual void Wait(int milliseconds) = 0;
    // What the window's taskbar button shows, as the shell model describes it, or "no button".
    virtual std::string Shows(Wnd wnd) const = 0;

    KelviraExports exports;
};

// The window procedure that the window of each role starts with, one per role. It records what
// reaches it and answers with a value that tells the window and the message apart.
WNDPROC OwnProcedure(Wnd wnd);

// Runs the steps; a failed expectation names the step.
void RunSteps(World& world, std::span<const Step> steps);
// Runs the case and compares the taskbar-list calls, the events and what the buttons show with
// its rows; `underWine` takes the row's Wine events where it has them.
void RunCase(World& world, const Case& row, bool underWine = false);
// What the Host, Wizard and Other windows' buttons show now, in the form of Case::shows.
std::vector<std::string> ShownButtons(const World& world);
// What reached the own procedures and the click procedures since the last RunCase or RunSteps.
const std::vector<std::string>& Events();

// Passes when both are equal; otherwise names the first index that differs and lists both.
testing::AssertionResult SameLines(const std::vector<std::string>& expected,
                                   const std::vector<std::string>& actual);

// gtest names a failing row by what these print.
void PrintTo(const Case& row, std::ostream* out);
void PrintTo(const FatalCase& row, std::ostream* out);
// The status rows, each to be run with every call answered S_OK and again with S_FALSE: positive
// results are success codes too, and change nothing.
// Every row also runs against a shell that refuses calls for a window without a button and one
// that drops them.
inline auto StatusRowsAndResults() {
    return testing::Combine(testing::ValuesIn(StatusCases()), testing::Values(S_OK, S_FALSE),
                            testing::Values(shell::NoButton::Refuse, shell::NoButton::Drop));
}
inline auto RowsInBothShells(std::span<const Case> rows) {
    return testing::Combine(testing::ValuesIn(rows),
                            testing::Values(shell::NoButton::Refuse, shell::NoButton::Drop));
}

// For INSTANTIATE_TEST_SUITE_P: the row's name, and with a scripted result beside it.
struct RowName {
    template <typename Info> std::string operator()(const Info& info) const {
        return info.param.name;
    }
};
struct RowAndShellName {
    template <typename Info> std::string operator()(const Info& info) const {
        std::string name = std::get<0>(info.param).name;
        if constexpr (std::tuple_size_v<decltype(info.param)> == 3) {
            name += std::get<1>(info.param) == S_OK ? "_S_OK" : "_S_FALSE";
        }
        return name + (std::get<std::tuple_size_v<decltype(info.param)> - 1>(info.param) ==
                               shell::NoButton::Refuse
                           ? "_Refusing"
                           : "_Dropping");
    }
};

} // namespace cases

namespace shell {
// gtest finds a parameter's printer in the namespace of its type.
void PrintTo(NoButton mode, std::ostream* out);
} // namespace shell
