// The shell as it answers beyond the button's life: a "TaskbarCreated" that leaves the buttons as
// they were, a busy Explorer, Explorer gone and back, calls that run the message loop before they
// answer, and a subclass that another module puts in after Kelvira's.
#include "Cases.h"

namespace cases {

namespace {

Button Record(uint32_t id, uint32_t flags = 0) {
    return {id, Icon::First, "tip", flags};
}

Step Add(int32_t index, Click click = Click::Record) {
    return AddButton(Icon::First, "tip", click, 1, index);
}

const std::string Unlocked = R"(toolbar [{0 IconA "tip" 0}])";
const std::string Locked = R"(toolbar [{0 IconA "tip" 1}])";

const Case Rows[] = {
    // A change of the display's scale broadcasts "TaskbarCreated" and leaves every button as it
    // was: what the script asks afterwards shows at once, as before.
    Case("ScaleChangeLeavesTheButtonsAndLaterCallsShow",
         {Add(1), Update(Wnd::Wizard), Value(Wnd::Wizard, 30), Tooltip(Wnd::Wizard, "t"),
          ChangeDisplay(), Value(Wnd::Wizard, 60), Enable(1, 0)},
         {AddButtons(Wnd::Wizard, {Record(0)}), ProgressValue(Wnd::Wizard, 30),
          ThumbnailTooltip(Wnd::Wizard, "t"), RenewedTaskbarList(),
          AddButtons(Wnd::Wizard, {Record(0)}), UpdateButtons(Wnd::Wizard, {Record(0)}),
          ProgressValue(Wnd::Wizard, 30), ThumbnailTooltip(Wnd::Wizard, "t"),
          ProgressValue(Wnd::Wizard, 60), UpdateButtons(Wnd::Wizard, {Record(0, 1)})})
        .Showing({Shows(Wnd::Host, "button"),
                  Shows(Wnd::Wizard, "button, progress normal 60/100, tip \"t\", " + Locked),
                  Shows(Wnd::Other, "button")}),
    // A busy Explorer takes nothing: the window's next call brings the whole record again.
    Case("BusyShellGetsTheWholeRecordAtTheNextCall",
         {Value(Wnd::Wizard, 10), Tooltip(Wnd::Wizard, "a"), Busy(1), Value(Wnd::Wizard, 20),
          Tooltip(Wnd::Wizard, "b")},
         {ProgressValue(Wnd::Wizard, 10), ThumbnailTooltip(Wnd::Wizard, "a"),
          ProgressValue(Wnd::Wizard, 20), ProgressValue(Wnd::Wizard, 20),
          ThumbnailTooltip(Wnd::Wizard, "b")})
        .Showing({Shows(Wnd::Host, "button"),
                  Shows(Wnd::Wizard, "button, progress normal 20/100, tip \"b\""),
                  Shows(Wnd::Other, "button")}),
    // ... and without a next call, the retry about a second later.
    Case("BusyShellGetsItAgainFromTheRetry",
         {Value(Wnd::Wizard, 10), Busy(1), Value(Wnd::Wizard, 20), Wait(1100)},
         {ProgressValue(Wnd::Wizard, 10), ProgressValue(Wnd::Wizard, 20),
          ProgressValue(Wnd::Wizard, 20)})
        .Showing({Shows(Wnd::Host, "button"), Shows(Wnd::Wizard, "button, progress normal 20/100"),
                  Shows(Wnd::Other, "button")}),
    // Without Explorer no window has its button: what is asked meanwhile is kept, and goes on the
    // new buttons once Explorer runs again, the toolbar added anew.
    Case("ExplorerGoneThenBackShowsWhatWasAskedMeanwhile",
         {Add(1), Update(Wnd::Wizard), Value(Wnd::Wizard, 10), EndExplorer(),
          Value(Wnd::Wizard, 20), Tooltip(Wnd::Wizard, "gone"), Enable(1, 0), Restart()},
         {AddButtons(Wnd::Wizard, {Record(0)}), ProgressValue(Wnd::Wizard, 10),
          ProgressValue(Wnd::Wizard, 20), RenewedTaskbarList(),
          AddButtons(Wnd::Wizard, {Record(0, 1)}), ProgressValue(Wnd::Wizard, 20),
          ThumbnailTooltip(Wnd::Wizard, "gone"), AddButtons(Wnd::Wizard, {Record(0, 1)}),
          UpdateButtons(Wnd::Wizard, {Record(0, 1)}), ProgressValue(Wnd::Wizard, 20),
          ThumbnailTooltip(Wnd::Wizard, "gone")})
        .Showing({Shows(Wnd::Host, "button"),
                  Shows(Wnd::Wizard, "button, progress normal 20/100, tip \"gone\", " + Locked),
                  Shows(Wnd::Other, "button")}),
    // A click waiting in the queue runs inside the next call, whose procedure changes the toolbar
    // meanwhile; both show once the calls return.
    Case("ClickQueuedWhileACallRunsTheLoop",
         {Add(1, Click::Disable), Update(Wnd::Wizard), Pumping(true),
          Held(ShellClick(Wnd::Wizard, 0)), Value(Wnd::Wizard, 40)},
         {AddButtons(Wnd::Wizard, {Record(0)}), ProgressValue(Wnd::Wizard, 40),
          UpdateButtons(Wnd::Wizard, {Record(0, 1)})},
         {"click 1", OwnEvent(Wnd::Wizard, CommandMessage, 0)})
        .Showing({Shows(Wnd::Host, "button"),
                  Shows(Wnd::Wizard, "button, progress normal 40/100, " + Locked),
                  Shows(Wnd::Other, "button")}),
    // The click's procedure asks for another value while the first call is under way: the shell
    // takes the later call first, so the earlier one goes again after it.
    Case("ValueAskedWhileACallRunsTheLoopShowsLast",
         {Add(1, Click::Progress), Update(Wnd::Wizard), Pumping(true),
          Held(ShellClick(Wnd::Wizard, 0)), Value(Wnd::Wizard, 40)},
         {AddButtons(Wnd::Wizard, {Record(0)}), ProgressValue(Wnd::Wizard, 40),
          ProgressValue(Wnd::Wizard, 77), ProgressValue(Wnd::Wizard, 77)},
         {"click 1", OwnEvent(Wnd::Wizard, CommandMessage, 0)})
        .Showing({Shows(Wnd::Host, "button"),
                  Shows(Wnd::Wizard, "button, progress normal 77/100, " + Unlocked),
                  Shows(Wnd::Other, "button")}),
    // The new taskbar's message arrives inside a call: one new object, after the call.
    Case("TaskbarCreatedWhileACallRunsTheLoop",
         {Value(Wnd::Wizard, 10), Pumping(true), Held(ChangeDisplay()), Tooltip(Wnd::Wizard, "t")},
         {ProgressValue(Wnd::Wizard, 10), ThumbnailTooltip(Wnd::Wizard, "t"),
          ProgressValue(Wnd::Wizard, 10), ThumbnailTooltip(Wnd::Wizard, "t"), RenewedTaskbarList()})
        .Showing({Shows(Wnd::Host, "button"),
                  Shows(Wnd::Wizard, "button, progress normal 10/100, tip \"t\""),
                  Shows(Wnd::Other, "button")}),
    // A log procedure that tears down when told the button came late, inside the watcher's own
    // procedure: the watcher passes its message on, and nothing of the library stays.
    Case("TeardownFromTheReportOfALateButton",
         {Log(LogProcedure::DestroyWhenShownAgain), Value(Wnd::Wizard, 40), Show(Wnd::Wizard),
          CheckProc(Wnd::Wizard), Value(Wnd::Wizard, 50)},
         {ProgressValue(Wnd::Wizard, 40), ProgressValue(Wnd::Wizard, 50)},
         {"log destroys", "proc Wizard own"})
        .With([] {
            Setup setup;
            setup.wizard.visible = false;
            return setup;
        }())
        .Showing({Shows(Wnd::Host, "button"), Shows(Wnd::Wizard, "button, progress normal 50/100"),
                  Shows(Wnd::Other, "button")}),
    // An icon the script frees is never sent again: the new buttons after a restart show no
    // overlay, and the toolbar's button no icon, where the script set none since.
    Case("ForgottenIconIsNotSentAgainAfterARestart",
         {Add(1), Update(Wnd::Wizard), Overlay(Wnd::Wizard, Icon::First), ForgetIcon(Icon::First),
          Restart()},
         {AddButtons(Wnd::Wizard, {Record(0)}), OverlayIcon(Wnd::Wizard, Icon::First),
          RenewedTaskbarList(), AddButtons(Wnd::Wizard, {{0, Icon::None, "tip", 0}}),
          AddButtons(Wnd::Wizard, {{0, Icon::None, "tip", 0}}),
          UpdateButtons(Wnd::Wizard, {{0, Icon::None, "tip", 0}})})
        .Showing({Shows(Wnd::Host, "button"),
                  Shows(Wnd::Wizard, R"(button, toolbar [{0 0 "tip" 0}])"),
                  Shows(Wnd::Other, "button")}),
    // Another module subclasses the toolbar's window after Kelvira: the teardown takes out
    // Kelvira's links only, and the other's procedure stays in place.
    Case("SubclassPutInAfterKelvirasStaysThroughTheTeardown",
         {Add(1), Update(Wnd::Wizard), Subclass(Wnd::Wizard), ClickOn(Wnd::Wizard, 0), Destroy(),
          CheckProc(Wnd::Wizard), ClickOn(Wnd::Wizard, 0)},
         {AddButtons(Wnd::Wizard, {Record(0)})},
         {"later Wizard 0x111 0", "proc Wizard later", "later Wizard 0x111 0"})
        .UnderWine({"later Wizard 0x111 0", "proc Wizard own", OwnEvent(Wnd::Wizard, 0x111, 0)}),
};

} // namespace

std::span<const Case> ShellAnswerCases() {
    return Rows;
}

} // namespace cases
