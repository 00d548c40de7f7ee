// Behaviour cases written once, as plain data, and run by every layer that can check them: the
// unit tests against winsim and the Wine tests against the real DLL. A row names windows and
// icons by the role they play; each layer supplies the handles.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace cases {

// Windows by role. Zero is a window argument of 0; Gone a handle that names no window.
enum class Wnd { Zero, Host, Wizard, Other, Gone, Count };
const char* Name(Wnd wnd);

// Icon handles by role; None is a null handle.
enum class Icon { None, First, Second, Third, Count };
const char* Name(Icon icon);

// What a button's click procedure does when the shell reports a click on it. Each kind that does
// something records "click N" first. The shared cases and the sequence fuzzer (tests/fuzz) give
// them alike; the fuzzer's procedures record which slot ran and check the click.
enum class Click {
    None,           // no procedure: ClickProc 0
    Record,         // records the click
    Disable,        // ... then disables its own button
    Destroy,        // ... then calls TaskBarDestroy
    InstallOnOther, // ... then installs the toolbar on the Other window
    InstallOnGone,  // ... then installs the toolbar on a handle that names no window
    Progress,       // ... then sets the Wizard window's progress value to 77
    // The fuzzer's, which need its windows or an argument of the button's; a row that gives one
    // fails in the cases' runner.
    InstallElsewhere, // ... then installs the toolbar on the window the argument picks
    Retip,            // ... then sets its own button's tip to "clicked"
    AddAnother,       // ... then adds a button, "more", that records its clicks
    HideWindow,       // ... then the host hides the window clicked
    DestroyWindow,    // ... then the host destroys the window clicked
    RestartShell,     // ... then Explorer restarts, and the message loop runs
    ClickAnother,     // ... then a click on the next button comes while this one is handled
    StartCopy,        // ... then TaskBarV10 copies the window clicked into the argument's
    Count
};
const char* Name(Click click);

// One thing a script, the host or the shell does: a step of a shared case, or of the sequence
// fuzzer's (tests/fuzz), which reads the same arguments from its input, any handle and text.
enum class Do {
    Value,      // SetTaskBarProgressValue(wnd, number)
    State,      // SetTaskBarProgressState(wnd, number)
    Tooltip,    // SetTaskBarToolTip(wnd, text)
    Overlay,    // SetTaskBarOverlayIcon(wnd, icon)
    AddButton,  // TaskBarAddButton(icon, text, click, number as Background); returns `returns`
    Enable,     // TaskBarButtonEnabled(index, number)
    ButtonTip,  // TaskBarButtonToolTip(index, text)
    ButtonIcon, // TaskBarButtonIcon(index, icon)
    Update,     // TaskBarUpdateButtons(wnd)
    Destroy,    // TaskBarDestroy()
    Send,       // SendMessage(wnd, message, wParam, lParam), as the shell or another window would
    // The host puts a later procedure of its own in place of the window's, which passes nothing
    // on to the one before it.
    Subclass,
    CheckProc,  // records "proc <wnd> own", "later", "none" or "replaced"
    OwnButton,  // TaskBarV11(wnd)
    Show,       // the host shows the window (without activating it)
    Hide,       // the host hides it
    Restart,    // Explorer restarts: every button made anew, empty
    ShellClick, // the shell reports a click on toolbar button `index` to wnd, through its filter
    // The Unicode exports, given `text` (UTF-8 in the row) as UTF-16; `description` for overlays.
    TooltipW,   // SetTaskBarToolTipW(wnd, text)
    OverlayW,   // SetTaskBarOverlayIconW(wnd, icon, description)
    AddButtonW, // TaskBarAddButtonW(icon, text, click, number as Background)
    ButtonTipW, // TaskBarButtonToolTipW(index, text)
    // The host unloads the library and loads it again (a script's UnloadDLL); `number` 1: after
    // TaskBarDestroy, as a host's DeinitializeSetup calls it.
    Reload,
    // The shell as it answers (tests/shell/ShellModel.h):
    ChangeDisplay, // the display's scale changes: "TaskbarCreated" to every window, buttons kept
    Busy,          // Explorer is busy for the next `number` calls: each fails with ERROR_TIMEOUT
    EndExplorer,   // Explorer ends: no buttons, every call fails, until a Restart
    Pumping,       // from now on (`number` 1) or no more (0), calls run the posted messages first
    Wait,          // `number` milliseconds go by, the message loop running (and timers with it)
    Log,           // TaskBarSetLog with the log procedure `number` names (LogProcedure)
    IconAndTip,    // TaskBarButtonIconAndTip(index, icon, text)
    IconAndTipW,   // TaskBarButtonIconAndTipW(index, icon, text as UTF-16)
    ForgetIcon,    // TaskBarForgetIcon(icon), as the include file's KelviraFreeIcon does
    // The fuzzer's, on its windows and its clock; the cases' runner runs Pump, and a row that
    // gives any other fails there.
    CopyPreview,  // TaskBarV10(preview, source, ...): a window's client area copied into another
    ThumbPreview, // TaskBarV12(preview, source, glass): a live thumbnail of one drawn in the other
    Clock,        // `number` milliseconds go by: the timers run, and nothing posted is delivered
    // The message loop runs until nothing is posted, and the slow shell makes the buttons it
    // promised meanwhile; a case's steps get it after each step that is not held.
    Pump,
    NewWindow,     // the host makes a window
    Move,          // SetWindowPos(wnd, ...): the window moved, sized, shown or hidden
    DestroyWindow, // the host destroys a window
    ExStyle,       // the window's extended style changes: tool window, app window, both or none
    // The host puts a procedure of its own in front of the window's, which passes every message
    // on; once a window.
    SubclassPassingOn,
    ReuseHandle, // a window destroyed, and its handle given to a new window, as Windows reuses them
    // The log procedure in place calls TaskBarDestroy when next told that the shell made a button
    // late.
    LogTearsDown,
    Count
};
const char* Name(Do what);

// The log procedures a Log step registers.
enum class LogProcedure {
    None,                  // TaskBarSetLog(0)
    DestroyWhenShownAgain, // calls TaskBarDestroy when told the shell made a button late
};

struct Step {
    Do what;
    Wnd wnd = Wnd::Zero;
    int64_t number = 0;         // value, state, Background, Enabled
    const char* text = nullptr; // 8-bit text in code page 1252; null is a null address
    Icon icon = Icon::None;
    Click click = Click::None;
    int32_t index = 0; // button index of the change exports
    uint32_t message = 0;
    uint64_t wParam = 0;
    int64_t lParam = 0;
    int32_t returns = 0;               // what TaskBarAddButton must return
    const char* description = nullptr; // SetTaskBarOverlayIconW's, UTF-8; null is a null pointer
    bool held = false;                 // the message loop does not run before the next step
};

// A message of no meaning to the library, which every window's own procedure answers.
constexpr uint32_t CommandMessage = 0x0111;  // WM_COMMAND
constexpr uint32_t TestMessage = 0x8000 + 7; // WM_APP + 7
constexpr uint64_t Clicked(uint32_t id) {
    return (uint64_t{0x1800} << 16) | id; // THBN_CLICKED in the high word
}

inline Step Value(Wnd wnd, int64_t value) {
    return {Do::Value, wnd, value};
}
inline Step State(Wnd wnd, int64_t state) {
    return {Do::State, wnd, state};
}
inline Step Tooltip(Wnd wnd, const char* text) {
    return {Do::Tooltip, wnd, 0, text};
}
inline Step Overlay(Wnd wnd, Icon icon) {
    return {Do::Overlay, wnd, 0, nullptr, icon};
}
inline Step AddButton(Icon icon, const char* tip, Click click, int64_t background,
                      int32_t returns) {
    Step step{Do::AddButton, Wnd::Zero, background, tip, icon, click};
    step.returns = returns;
    return step;
}
inline Step Enable(int32_t index, int64_t enabled) {
    Step step{Do::Enable, Wnd::Zero, enabled};
    step.index = index;
    return step;
}
inline Step ButtonTip(int32_t index, const char* tip) {
    Step step{Do::ButtonTip, Wnd::Zero, 0, tip};
    step.index = index;
    return step;
}
inline Step ButtonIcon(int32_t index, Icon icon) {
    Step step{Do::ButtonIcon, Wnd::Zero, 0, nullptr, icon};
    step.index = index;
    return step;
}
inline Step Update(Wnd wnd) {
    return {Do::Update, wnd};
}
inline Step Destroy() {
    return {Do::Destroy};
}
inline Step Send(Wnd wnd, uint32_t message, uint64_t wParam, int64_t lParam = 0x30) {
    Step step{Do::Send, wnd};
    step.message = message;
    step.wParam = wParam;
    step.lParam = lParam;
    return step;
}
inline Step ClickOn(Wnd wnd, uint32_t id) {
    return Send(wnd, CommandMessage, Clicked(id));
}
inline Step Subclass(Wnd wnd) {
    return {Do::Subclass, wnd};
}
inline Step CheckProc(Wnd wnd) {
    return {Do::CheckProc, wnd};
}
inline Step OwnButton(Wnd wnd) {
    return {Do::OwnButton, wnd};
}
inline Step Show(Wnd wnd) {
    return {Do::Show, wnd};
}
inline Step Hide(Wnd wnd) {
    return {Do::Hide, wnd};
}
inline Step Restart() {
    return {Do::Restart};
}
inline Step Reload() {
    return {Do::Reload};
}
inline Step ChangeDisplay() {
    return {Do::ChangeDisplay};
}
inline Step Busy(int64_t calls) {
    return {Do::Busy, Wnd::Zero, calls};
}
inline Step EndExplorer() {
    return {Do::EndExplorer};
}
inline Step Pumping(bool on) {
    return {Do::Pumping, Wnd::Zero, on ? 1 : 0};
}
inline Step Wait(int64_t milliseconds) {
    return {Do::Wait, Wnd::Zero, milliseconds};
}
inline Step IconAndTip(int32_t index, Icon icon, const char* tip) {
    Step step{Do::IconAndTip, Wnd::Zero, 0, tip, icon};
    step.index = index;
    return step;
}
inline Step IconAndTipW(int32_t index, Icon icon, const char* utf8) {
    Step step = IconAndTip(index, icon, utf8);
    step.what = Do::IconAndTipW;
    return step;
}
inline Step ForgetIcon(Icon icon) {
    return {Do::ForgetIcon, Wnd::Zero, 0, nullptr, icon};
}
inline Step Log(LogProcedure procedure) {
    return {Do::Log, Wnd::Zero, static_cast<int64_t>(procedure)};
}
// What the step posts stays in the queue until after the next step.
inline Step Held(Step step) {
    step.held = true;
    return step;
}
inline Step TooltipW(Wnd wnd, const char* utf8) {
    return {Do::TooltipW, wnd, 0, utf8};
}
inline Step OverlayW(Wnd wnd, Icon icon, const char* description) {
    Step step{Do::OverlayW, wnd, 0, nullptr, icon};
    step.description = description;
    return step;
}
inline Step AddButtonW(Icon icon, const char* tip, Click click, int64_t background,
                       int32_t returns) {
    Step step = AddButton(icon, tip, click, background, returns);
    step.what = Do::AddButtonW;
    return step;
}
inline Step ButtonTipW(int32_t index, const char* tip) {
    Step step = ButtonTip(index, tip);
    step.what = Do::ButtonTipW;
    return step;
}
inline Step ShellClick(Wnd wnd, int32_t id) {
    Step step{Do::ShellClick, wnd};
    step.index = id;
    return step;
}

// ---- Expected taskbar-list calls, in the one text form that every layer's recorder is shown in

struct Button {
    uint32_t id;
    Icon icon;
    const char* tip; // UTF-8
    uint32_t flags;
};
// Every toolbar call carries seven records; AddButtons and UpdateButtons below add those a row
// leaves out, the slots not filled, as they go: hidden (THBF_HIDDEN), without icon or tip.
constexpr uint32_t ToolbarSlots = 7;
constexpr uint32_t HiddenFlag = 8;

// The HrInit of a taskbar-list object made anew after an Explorer restart.
inline std::string RenewedTaskbarList() {
    return "HrInit()";
}
// The HrInit of the taskbar-list object that a load of the library makes.
inline std::string LoadedTaskbarList() {
    return "HrInit()";
}
std::string ProgressValue(Wnd wnd, uint64_t completed);
std::string ProgressState(Wnd wnd, uint32_t state);
std::string ThumbnailTooltip(Wnd wnd, const char* utf8); // null: a null pointer
std::string OverlayIcon(Wnd wnd, Icon icon);             // without a description
std::string OverlayIcon(Wnd wnd, Icon icon, const char* description);
std::string AddButtons(Wnd wnd, std::vector<Button> buttons);
std::string UpdateButtons(Wnd wnd, std::vector<Button> buttons);

// What reached the windows' procedures and the click procedures, in order: "click N",
// "own <wnd> <message> <low word of wParam>" (the procedure of <wnd> ran; " for <other>" when it
// was handed another window's message), "later <wnd> ..." likewise, "proc <wnd> <which>".
std::string OwnEvent(Wnd wnd, uint32_t message, uint32_t lowWord);

// How a window of a case is made, before the library is loaded.
struct Shape {
    bool visible = true; // shown, and its button made, before the load
    bool toolWindow = false;
    bool ownedByHost = false; // owned by the Host window
    bool appWindow = false;   // WS_EX_APPWINDOW
    // Shown right before the load: its "TaskbarButtonCreated" is still waiting when the script
    // first drives it, as the application window's of Inno Setup up to 6.3.
    bool messageWaiting = false;
};

struct Setup {
    Shape host;
    Shape wizard;
    Shape other;
    bool elevated = false; // the shell's messages pass only what the windows' filters let through
};

// Every window shown with a button of its own: the shape most rows need.
inline Setup AllShown() {
    return {};
}
// Inno Setup up to 6.3: the application window is shown and owns the button; the wizard is owned
// by it and hidden while the script sets things up.
inline Setup ClassicHost() {
    Setup setup;
    setup.wizard = {false, false, true, false};
    return setup;
}
// Inno Setup 6.4 on: the application window is a hidden tool window; the wizard, not shown yet,
// carries WS_EX_APPWINDOW and will own the button.
inline Setup WizardOwnsButton() {
    Setup setup;
    setup.host = {false, true, false, false};
    setup.wizard = {false, false, false, true};
    return setup;
}
inline Setup Elevated(Setup setup) {
    setup.elevated = true;
    return setup;
}

// What a role's window shows on the taskbar at the end, as the layers' shell models describe a
// button: "Wizard: button, progress normal 40/100, tip "x", overlay IconA, toolbar [...]", or
// "Wizard: no button".
std::string Shows(Wnd wnd, const std::string& button);
std::string NoButtonOn(Wnd wnd);

struct Case {
    Case(const char* name, std::vector<Step> steps, std::vector<std::string> calls,
         std::vector<std::string> events = {})
        : name(name), steps(std::move(steps)), calls(std::move(calls)), events(std::move(events)) {}

    Case With(Setup shape) const {
        Case row = *this;
        row.setup = shape;
        return row;
    }
    Case Showing(std::vector<std::string> lines) const {
        Case row = *this;
        row.shows = std::move(lines);
        return row;
    }
    // The events under Wine, where Wine's comctl32 makes them other than Windows' would: when the
    // last subclass of a window goes, it puts the window's first procedure back even where
    // another procedure was put in after its own (seen here, Wine 8), which Windows' leaves alone
    // (RemoveWindowSubclass "does all the work to do the right thing if you are not the window
    // procedure at the top of the chain", The Old New Thing, "Safer subclassing").
    Case UnderWine(std::vector<std::string> lines) const {
        Case row = *this;
        row.wineEvents = std::move(lines);
        return row;
    }

    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> calls;  // every taskbar-list call after the load
    std::vector<std::string> events; // checked only when not empty
    Setup setup = AllShown();
    // Host, Wizard and Other in this order, checked only when not empty.
    std::vector<std::string> shows;
    std::vector<std::string> wineEvents; // in place of `events` under Wine, when not empty
};

// Where a failing taskbar-list call is made: in the export the script called, or where the
// library puts back what a button showed once the shell made the button anew.
enum class Site { Export, PutBack };

// A case whose taskbar-list operation `fails` (its `occurrence`-th call) ends the process with
// the fatal report while the steps run.
struct FatalCase {
    FatalCase(const char* name, std::vector<Step> steps, const char* fails, int occurrence = 1,
              Site site = Site::Export)
        : name(name), steps(std::move(steps)), fails(fails), occurrence(occurrence), site(site) {}

    const char* name;
    std::vector<Step> steps;
    const char* fails;
    int occurrence;
    Site site;
};

std::span<const Case> StatusCases();
std::span<const Case> ToolbarCases();
// Late buttons, hide and show, restarts, elevation and window 0 on both host generations.
std::span<const Case> ButtonLifeCases();
// A busy or absent Explorer, a "TaskbarCreated" that leaves the buttons, calls that run the
// message loop, and a subclass put in after Kelvira's.
std::span<const Case> ShellAnswerCases();
std::span<const FatalCase> FatalCases();

} // namespace cases
