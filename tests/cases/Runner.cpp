// Runs the shared cases in any layer: the steps, the procedures they use and the comparison.
#include "Runner.h"

#include "Utf8.h"

#include <algorithm>
#include <ostream>
#include <sstream>

namespace cases {

namespace {

// Plays a row's steps against a World and compares the outcome with the row's lines. RunSteps sets
// Current and empties EventLog, then RunStep turns each step into calls on the library, the window
// system or the world, while the window and click procedures append to EventLog. RunCase compares
// the results afterwards. Those procedures get no world as a parameter, so they share these two
// variables, and only one run can be under way at a time. Current is not reset after a run, so its
// world must outlive any recorded message that still reaches a window.
World* Current = nullptr;
// Emptied when a run starts, not when it ends, so Events can be read afterwards.
std::vector<std::string> EventLog;

void WINAPI RecordClick(LONG index) {
    // The Send step recognizes click entries by the leading "click", so the two must change
    // together.
    EventLog.push_back("click " + std::to_string(index));
}

// Calls back into the library while it is still handling the click. The click is logged first, so
// its entry stands ahead of whatever the call causes.
void WINAPI DisablingClick(LONG index) {
    RecordClick(index);
    Current->exports.TaskBarButtonEnabled(index, FALSE);
}

void WINAPI DestroyingClick(LONG index) {
    RecordClick(index);
    Current->exports.TaskBarDestroy();
}

void WINAPI InstallingOnOtherClick(LONG index) {
    RecordClick(index);
    Current->exports.TaskBarUpdateButtons(Current->Window(Wnd::Other));
}

void WINAPI InstallingOnGoneClick(LONG index) {
    RecordClick(index);
    Current->exports.TaskBarUpdateButtons(Current->Window(Wnd::Gone));
}

// Tears down from inside the watcher's report that the shell made a button late: the watcher's
// own procedure is under way, and passes its message on after.
void WINAPI DestroyWhenShownAgain(LONG outcome, HWND, LONG, LONG) {
    constexpr LONG ShownAgain = 20;
    if (outcome == ShownAgain) {
        EventLog.push_back("log destroys");
        Current->exports.TaskBarDestroy();
    }
}

void WINAPI ProgressClick(LONG index) {
    RecordClick(index);
    Current->exports.SetTaskBarProgressValue(Current->Window(Wnd::Wizard), 77);
}

void* LogProcedureOf(LogProcedure procedure) {
    return procedure == LogProcedure::DestroyWhenShownAgain
               ? reinterpret_cast<void*>(DestroyWhenShownAgain)
               : nullptr;
}

void* ClickProcedure(Click click) {
    using Procedure = void(WINAPI*)(LONG);
    Procedure procedure = nullptr;
    switch (click) {
    case Click::None:
        break;
    case Click::Record:
        procedure = RecordClick;
        break;
    case Click::Disable:
        procedure = DisablingClick;
        break;
    case Click::Destroy:
        procedure = DestroyingClick;
        break;
    case Click::InstallOnOther:
        procedure = InstallingOnOtherClick;
        break;
    case Click::InstallOnGone:
        procedure = InstallingOnGoneClick;
        break;
    case Click::Progress:
        procedure = ProgressClick;
        break;
    case Click::InstallElsewhere:
    case Click::Retip:
    case Click::AddAnother:
    case Click::HideWindow:
    case Click::DestroyWindow:
    case Click::RestartShell:
    case Click::ClickAnother:
    case Click::StartCopy:
    case Click::Count:
        ADD_FAILURE() << "the fuzzer's click procedure " << Name(click) << " in a case";
        break;
    }
    return reinterpret_cast<void*>(procedure);
}

Wnd RoleOf(HWND window) {
    // Role 0 is passed over because it stands for no window of its own; it is the answer for a
    // handle that matches no role.
    for (int role = 1; role < static_cast<int>(Wnd::Count); ++role) {
        if (Current->Window(static_cast<Wnd>(role)) == window) {
            return static_cast<Wnd>(role);
        }
    }
    return Wnd::Zero;
}

LRESULT Answer(Wnd wnd, WPARAM wParam, LPARAM lParam) {
    // For Wizard, role 2, with wParam 1 and lParam 0 this is 0x5000 + 0x200 + 1 = 0x5201. Only the
    // low word of wParam counts, while lParam is added whole.
    return 0x5000 + 0x100 * static_cast<LRESULT>(wnd) + static_cast<LRESULT>(wParam & 0xFFFF) +
           lParam;
}

// The procedure of role W, first the window's own and then, after a Subclass step, the host's
// later one. Each knows its role by itself, so a message handed on to the wrong window's
// procedure shows as such.
template <Wnd W, bool Later>
LRESULT CALLBACK RoleProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages other than these two go unrecorded, so window creation, showing and the like leave
    // no events.
    if (message != CommandMessage && message != TestMessage) {
#ifdef _WIN32
        return DefWindowProcW(window, message, wParam, lParam);
#else
        return 0;
#endif
    }
    std::string event = OwnEvent(W, message, static_cast<uint32_t>(wParam & 0xFFFF));
    if (Later) {
        // Turns "own Wizard 0x111 0" into "later Wizard 0x111 0".
        event.replace(0, 3, "later");
    }
    if (RoleOf(window) != W) {
        // OwnEvent never produces this suffix, so a message that reached another role's procedure
        // cannot match an expected event.
        event += std::string(" for ") + Name(RoleOf(window));
    }
    EventLog.push_back(event);
    // Answers for W, not for the window's actual role, so a wrongly routed message also gives Send
    // a result it does not expect.
    return Answer(W, wParam, lParam);
}

template <bool Later> WNDPROC ProcOf(Wnd wnd) {
    // A template argument must be a constant, so a role known only at run time picks its instance
    // from this table, which has to keep the enum's order.
    static const WNDPROC procedures[] = {RoleProc<Wnd::Zero, Later>, RoleProc<Wnd::Host, Later>,
                                         RoleProc<Wnd::Wizard, Later>, RoleProc<Wnd::Other, Later>,
                                         RoleProc<Wnd::Gone, Later>};
    return procedures[static_cast<int>(wnd)];
}

std::string ProcName(Wnd wnd, WNDPROC proc) {
    if (proc == ProcOf<false>(wnd)) {
        return "own";
    }
    if (proc == ProcOf<true>(wnd)) {
        return "later";
    }
    // Only this role's two procedures have names, so even another role's procedure reads as
    // "replaced".
    return proc == nullptr ? "none" : "replaced";
}

std::string StepText(const Step& step) {
    return std::string(Name(step.what)) + " " + Name(step.wnd) + " number " +
           std::to_string(step.number) + " index " + std::to_string(step.index) + " wParam " +
           Hex(step.wParam);
}

// A row's UTF-8 text as the Unicode exports take it; null stays null.
class Utf16 {
  public:
    // Expects well-formed UTF-8, since continuation bytes are taken unchecked. A null pointer
    // skips the loop and is remembered in null_, which keeps it apart from empty text.
    explicit Utf16(const char* utf8) : null_(utf8 == nullptr) {
        for (const char* p = utf8; p != nullptr && *p != 0;) {
            const auto byte = static_cast<unsigned char>(*p);
            const int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
            // The mask keeps the lead byte's payload bits. For E4 B8 AD, extra is 2 and the mask
            // 0x0F, leaving 4; the loop then makes 0x138 and 0x4E2D.
            uint32_t code = extra == 0 ? byte : byte & (0x3F >> extra);
            for (int i = 0; i < extra; ++i) {
                code = code << 6 | (static_cast<unsigned char>(*++p) & 0x3F);
            }
            ++p;
            if (code >= 0x10000) {
                // Beyond 0xFFFF a surrogate pair is needed: the high half is appended here, the
                // low half by the common line below. 0x1F600 gives 0xD83D, then 0xDE00.
                text_ += static_cast<WCHAR>(0xD800 + ((code - 0x10000) >> 10));
                code = 0xDC00 + ((code - 0x10000) & 0x3FF);
            }
            text_ += static_cast<WCHAR>(code);
        }
    }
    // The pointer belongs to this object. The temporaries in RunStep live until the end of the
    // full expression, so the text is valid during the export's call and no longer.
    const WCHAR* Get() const { return null_ ? nullptr : text_.c_str(); }

  private:
    bool null_;
    std::basic_string<WCHAR> text_;
};

void RunStep(World& world, const Step& step) {
    const KelviraExports& dll = world.exports;
    const HWND window = world.Window(step.wnd);
    const auto number = static_cast<LONG>(step.number);
    switch (step.what) {
    case Do::Value:
        dll.SetTaskBarProgressValue(window, number);
        break;
    case Do::State:
        dll.SetTaskBarProgressState(window, number);
        break;
    case Do::Tooltip:
        dll.SetTaskBarToolTip(window, step.text);
        break;
    case Do::Overlay:
        dll.SetTaskBarOverlayIcon(window, world.IconHandle(step.icon));
        break;
    case Do::AddButton:
        EXPECT_EQ(dll.TaskBarAddButton(world.IconHandle(step.icon), step.text,
                                       ClickProcedure(step.click), static_cast<DWORD>(number)),
                  step.returns);
        break;
    case Do::Enable:
        dll.TaskBarButtonEnabled(step.index, static_cast<DWORD>(number));
        break;
    case Do::ButtonTip:
        dll.TaskBarButtonToolTip(step.index, step.text);
        break;
    case Do::ButtonIcon:
        dll.TaskBarButtonIcon(step.index, world.IconHandle(step.icon));
        break;
    case Do::Update:
        dll.TaskBarUpdateButtons(window);
        break;
    case Do::Destroy:
        dll.TaskBarDestroy();
        break;
    case Do::Send: {
        const size_t before = EventLog.size();
        const auto wParam = static_cast<WPARAM>(step.wParam);
        const auto lParam = static_cast<LPARAM>(step.lParam);
        const LRESULT result = SendMessageW(window, step.message, wParam, lParam);
        // The answer of the procedure that ran last is the window's answer, whatever ran
        // before it.
        const bool reached = EventLog.size() > before && EventLog.back().rfind("click", 0) != 0;
        EXPECT_EQ(result, reached ? Answer(step.wnd, wParam, lParam) : 0);
        break;
    }
    case Do::Subclass:
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ProcOf<true>(step.wnd)));
        break;
    case Do::TooltipW:
        dll.SetTaskBarToolTipW(window, Utf16(step.text).Get());
        break;
    case Do::OverlayW:
        dll.SetTaskBarOverlayIconW(window, world.IconHandle(step.icon),
                                   Utf16(step.description).Get());
        break;
    case Do::AddButtonW:
        EXPECT_EQ(dll.TaskBarAddButtonW(world.IconHandle(step.icon), Utf16(step.text).Get(),
                                        ClickProcedure(step.click), static_cast<DWORD>(number)),
                  step.returns);
        break;
    case Do::ButtonTipW:
        dll.TaskBarButtonToolTipW(step.index, Utf16(step.text).Get());
        break;
    case Do::OwnButton:
        dll.TaskBarV11(window);
        break;
    case Do::Show:
        world.Show(step.wnd);
        break;
    case Do::Hide:
        world.Hide(step.wnd);
        break;
    case Do::Restart:
        world.Restart();
        break;
    case Do::Reload:
        if (number != 0) {
            dll.TaskBarDestroy();
        }
        world.Reload();
        break;
    case Do::ShellClick:
        world.ShellClick(step.wnd, step.index);
        break;
    case Do::ChangeDisplay:
        world.ChangeDisplay();
        break;
    case Do::Busy:
        world.Busy(number);
        break;
    case Do::EndExplorer:
        world.EndExplorer();
        break;
    case Do::Pumping:
        world.Pumping(number != 0);
        break;
    case Do::Wait:
        world.Wait(number);
        break;
    case Do::Log:
        dll.TaskBarSetLog(LogProcedureOf(static_cast<LogProcedure>(number)));
        break;
    case Do::IconAndTip:
        dll.TaskBarButtonIconAndTip(step.index, world.IconHandle(step.icon), step.text);
        break;
    case Do::IconAndTipW:
        dll.TaskBarButtonIconAndTipW(step.index, world.IconHandle(step.icon),
                                     Utf16(step.text).Get());
        break;
    case Do::ForgetIcon:
        dll.TaskBarForgetIcon(world.IconHandle(step.icon));
        break;
    case Do::CheckProc: {
        const auto proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
        EventLog.push_back(std::string("proc ") + Name(step.wnd) + " " + ProcName(step.wnd, proc));
        break;
    }
    case Do::Pump:
        world.Pump();
        break;
    case Do::CopyPreview:
    case Do::ThumbPreview:
    case Do::Clock:
    case Do::NewWindow:
    case Do::Move:
    case Do::DestroyWindow:
    case Do::ExStyle:
    case Do::SubclassPassingOn:
    case Do::ReuseHandle:
    case Do::LogTearsDown:
    case Do::Count:
        ADD_FAILURE() << "the fuzzer's step " << Name(step.what) << " in a case";
        break;
    }
}

} // namespace

std::string Roles::NameOf(HWND window) const {
    if (window == nullptr) {
        return "0";
    }
    for (int role = 1; role < static_cast<int>(Wnd::Count); ++role) {
        if (Window(static_cast<Wnd>(role)) == window) {
            return Name(static_cast<Wnd>(role));
        }
    }
    // Unlike RoleOf, which falls back to role 0, this keeps an unknown handle visible, so it
    // cannot pass for a null one.
    return Hex(reinterpret_cast<uintptr_t>(window));
}

std::string Roles::NameOf(HICON icon) const {
    if (icon == nullptr) {
        return "0";
    }
    for (int role = 1; role < static_cast<int>(Icon::Count); ++role) {
        if (IconHandle(static_cast<Icon>(role)) == icon) {
            return Name(static_cast<Icon>(role));
        }
    }
    return Hex(reinterpret_cast<uintptr_t>(icon));
}

std::string Roles::Describe(const shell::TaskbarCall& call) const {
    return shell::CallText(call, {[this](HWND window) { return NameOf(window); },
                                  [this](HICON icon) { return NameOf(icon); }});
}

WNDPROC OwnProcedure(Wnd wnd) {
    return ProcOf<false>(wnd);
}

void RunSteps(World& world, std::span<const Step> steps) {
    Current = &world;
    EventLog.clear();
    for (size_t i = 0; i < steps.size(); ++i) {
        // The trace lasts for one pass of the loop, so a failure while pumping is also reported
        // under the step that caused it.
        SCOPED_TRACE("step " + std::to_string(i) + ": " + StepText(steps[i]));
        RunStep(world, steps[i]);
        // What the step posted arrives before the script's next call, as in the host.
        if (!steps[i].held) {
            // After a held step, posted messages stay queued until a later step that is not held;
            // if the last step is held, nothing here delivers them.
            world.Pump();
        }
    }
}

void RunCase(World& world, const Case& row, bool underWine) {
    RunSteps(world, row.steps);
    EXPECT_TRUE(SameLines(row.calls, world.TaskbarCalls())) << "taskbar-list calls";
    const std::vector<std::string>& events =
        underWine && !row.wineEvents.empty() ? row.wineEvents : row.events;
    if (!events.empty()) {
        EXPECT_TRUE(SameLines(events, EventLog)) << "events";
    }
    if (!row.shows.empty()) {
        EXPECT_TRUE(SameLines(row.shows, ShownButtons(world))) << "what the taskbar buttons show";
    }
}

std::vector<std::string> ShownButtons(const World& world) {
    std::vector<std::string> shown;
    // Case::shows must list these three windows in this order, including those without a button.
    for (const Wnd wnd : {Wnd::Host, Wnd::Wizard, Wnd::Other}) {
        shown.push_back(std::string(Name(wnd)) + ": " + world.Shows(wnd));
    }
    return shown;
}

const std::vector<std::string>& Events() {
    // This is the live log, not a copy: the next run empties it, so a caller comparing two runs
    // must copy the first.
    return EventLog;
}

testing::AssertionResult SameLines(const std::vector<std::string>& expected,
                                   const std::vector<std::string>& actual) {
    if (expected == actual) {
        return testing::AssertionSuccess();
    }
    size_t first = 0;
    // When one list is the beginning of the other, first ends as the shorter length: three
    // expected lines and two equal actual ones give 2.
    while (first < expected.size() && first < actual.size() && expected[first] == actual[first]) {
        ++first;
    }
    std::ostringstream out;
    out << "differ first at index " << first << "\n";
    // Runs to the longer list's end, so surplus lines on either side are printed against "(none)".
    for (size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        out << (i == first ? "> " : "  ") << i
            << "  expected: " << (i < expected.size() ? expected[i] : "(none)")
            << "\n     actual:   " << (i < actual.size() ? actual[i] : "(none)") << "\n";
    }
    return testing::AssertionFailure() << out.str();
}

// Without an overload of its own, gtest would print the row as raw bytes.
void PrintTo(const Case& row, std::ostream* out) {
    *out << row.name;
}

void PrintTo(const FatalCase& row, std::ostream* out) {
    *out << row.name << " (" << row.fails << " #" << row.occurrence << " fails)";
}

} // namespace cases

namespace shell {

void PrintTo(NoButton mode, std::ostream* out) {
    *out << (mode == NoButton::Refuse ? "refusing shell" : "dropping shell");
}

} // namespace shell
