// The recorder's calls in the text form of tests/cases, and their one comparison with a table.
// A table's rows are written with the shared cases' words (Cases.h); a toolbar row may add the
// records that must have been passed, which are compared byte for byte.
#pragma once

#include "WineTaskbarRecorder.h"

#include "../cases/Runner.h"

#include <gtest/gtest.h>

#include <array>
#include <span>

// The test's windows by role (cases::Wnd); no icon plays a role.
class WindowRoles final : public cases::Roles {
  public:
    HWND Window(cases::Wnd wnd) const override { return windows_[static_cast<size_t>(wnd)]; }
    HICON IconHandle(cases::Icon) const override { return nullptr; }
    void Set(cases::Wnd wnd, HWND window) { windows_[static_cast<size_t>(wnd)] = window; }

  private:
    std::array<HWND, static_cast<size_t>(cases::Wnd::Count)> windows_ = {};
};

// One row of an expected sequence: the call's text, and for a toolbar call whose records matter
// the records, byte for byte.
struct ExpectedCall {
    ExpectedCall(std::string text) : text(std::move(text)) {}
    ExpectedCall(std::string text, std::vector<THUMBBUTTON> buttons)
        : text(std::move(text)), buttons(std::move(buttons)) {}

    std::string text;
    std::vector<THUMBBUTTON> buttons; // compared when not empty
};

// Success when `actual` is exactly `expected`. Otherwise the message names the first index that
// differs and lists both sequences side by side, with a byte offset for differing buttons.
::testing::AssertionResult CallsMatch(const std::vector<TaskbarCall>& actual,
                                      std::span<const ExpectedCall> expected,
                                      const cases::Roles& roles);
