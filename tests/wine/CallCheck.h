// Expected taskbar-list call sequences as data, and the one comparison against what the recorder
// saw.
#pragma once

#include "TaskbarRecorder.h"

#include <gtest/gtest.h>

#include <span>

// Windows by the role they play in a test; tables name roles, the fixture supplies the handles.
enum Wnd : int {
    NoWnd,    // window argument 0
    HostWnd,  // the hidden "TApplication" window the DLL finds at load
    OtherWnd, // any other window of the process
    WndCount
};
const char* WndName(Wnd wnd);

// The handle of each role, indexed by Wnd.
using WindowMap = std::array<HWND, WndCount>;

// One row of an expected sequence: a TaskbarCall with its window given by role.
struct ExpectedCall {
    TaskbarMethod method;
    Wnd window;
    std::array<ULONGLONG, 2> values = {};
    bool hasText = false;
    const wchar_t* text = nullptr;
    const THUMBBUTTON* buttons = nullptr;
    UINT buttonCount = 0;
};

constexpr ExpectedCall HrInitCall() {
    return {TaskbarMethod::HrInit, NoWnd};
}
constexpr ExpectedCall ProgressValue(Wnd wnd, ULONGLONG completed, ULONGLONG total) {
    return {TaskbarMethod::SetProgressValue, wnd, {completed, total}};
}
constexpr ExpectedCall ProgressState(Wnd wnd, DWORD state) {
    return {TaskbarMethod::SetProgressState, wnd, {state}};
}
// `tip` null stands for a null pointer.
constexpr ExpectedCall Tooltip(Wnd wnd, const wchar_t* tip) {
    return {TaskbarMethod::SetThumbnailTooltip, wnd, {}, tip != nullptr, tip};
}
constexpr ExpectedCall Overlay(Wnd wnd, UINT_PTR icon, const wchar_t* description) {
    return {TaskbarMethod::SetOverlayIcon, wnd, {icon}, description != nullptr, description};
}
// `buttons` must outlive the check; they are compared byte for byte.
inline ExpectedCall AddButtons(Wnd wnd, std::span<const THUMBBUTTON> buttons) {
    return {
        TaskbarMethod::ThumbBarAddButtons, wnd, {buttons.size()}, false, nullptr, buttons.data(),
        static_cast<UINT>(buttons.size())};
}
inline ExpectedCall UpdateButtons(Wnd wnd, std::span<const THUMBBUTTON> buttons) {
    return {
        TaskbarMethod::ThumbBarUpdateButtons, wnd, {buttons.size()}, false, nullptr, buttons.data(),
        static_cast<UINT>(buttons.size())};
}

// Success when `actual` is exactly `expected`. Otherwise the message names the first index that
// differs and lists both sequences side by side, with a byte offset for differing buttons.
::testing::AssertionResult CallsMatch(const std::vector<TaskbarCall>& actual,
                                      std::span<const ExpectedCall> expected,
                                      const WindowMap& windows);

// One call, as the comparison prints it.
std::string FormatCall(const TaskbarCall& call, const WindowMap& windows);
