// The taskbar button's life: made late, taken away by a hide, made anew by an Explorer restart,
// heard through an elevated process's filter, and which window 0 names on each host.
#include "Cases.h"

namespace cases {

namespace {

Setup WizardHidden() {
    Setup setup;
    setup.wizard.visible = false;
    return setup;
}

Button Record(uint32_t id, uint32_t flags = 0) {
    return {id, Icon::First, "tip", flags};
}

Step Add(int32_t index, Click click = Click::Record) {
    return AddButton(Icon::First, "tip", click, 1, index);
}

const std::string Toolbar2 = R"(toolbar [{0 IconA "tip" 0} {1 IconA "tip" 0}])";

// 258 units and a character outside the Basic Multilingual Plane at units 259 and 260: kept, the
// text is cut before the pair, which would not fit whole.
const std::string Cut258 = std::string(258, 'a');
const std::string PairAtTheCut = Cut258 + "\xF0\x9F\x98\x80";

// Inno Setup up to 6.3 with the wizard shown, owned by the application window: no button of its
// own until TaskBarV11 gives it the style for one, which the shell takes only at the next show.
Setup OwnedWizardShown() {
    Setup setup = ClassicHost();
    setup.wizard.visible = true;
    return setup;
}

const Case Rows[] = {
    // Nothing reaches the shell before the button is there; then everything does, and clicks
    // are routed.
    Case("CallsForAWindowWithoutItsButtonWaitForIt",
         {Tooltip(Wnd::Wizard, "Installing"), Overlay(Wnd::Wizard, Icon::First), Add(1), Add(2),
          Update(Wnd::Wizard), State(Wnd::Wizard, 2), Value(Wnd::Wizard, 40), Enable(1, 0),
          Show(Wnd::Wizard), ShellClick(Wnd::Wizard, 1)},
         {AddButtons(Wnd::Wizard, {Record(0, 1), Record(1)}), ProgressValue(Wnd::Wizard, 40),
          ProgressState(Wnd::Wizard, 2), ThumbnailTooltip(Wnd::Wizard, "Installing"),
          OverlayIcon(Wnd::Wizard, Icon::First)},
         {"click 2", OwnEvent(Wnd::Wizard, CommandMessage, 1)})
        .With(WizardHidden())
        .Showing(
            {Shows(Wnd::Host, "button"),
             Shows(Wnd::Wizard, "button, progress normal 40/100, tip \"Installing\", "
                                R"(overlay IconA, toolbar [{0 IconA "tip" 1} {1 IconA "tip" 0}])"),
             Shows(Wnd::Other, "button")}),
    // A hide takes the button away with its toolbar; what changed meanwhile is on the new one.
    Case("HideAndShowPutEverythingBack",
         {Add(1), Add(2), Update(Wnd::Wizard), Value(Wnd::Wizard, 30), Tooltip(Wnd::Wizard, "x"),
          Hide(Wnd::Wizard), Value(Wnd::Wizard, 60), Enable(2, 0), Show(Wnd::Wizard)},
         {AddButtons(Wnd::Wizard, {Record(0), Record(1)}), ProgressValue(Wnd::Wizard, 30),
          ThumbnailTooltip(Wnd::Wizard, "x"), AddButtons(Wnd::Wizard, {Record(0), Record(1, 1)}),
          ProgressValue(Wnd::Wizard, 60), ThumbnailTooltip(Wnd::Wizard, "x")})
        .Showing({Shows(Wnd::Host, "button"),
                  Shows(Wnd::Wizard, "button, progress normal 60/100, tip \"x\", "
                                     R"(toolbar [{0 IconA "tip" 0} {1 IconA "tip" 1}])"),
                  Shows(Wnd::Other, "button")}),
    // The new taskbar's "TaskbarCreated" brings everything back to the button presumed to be
    // there still, and the new button's message brings it again; the shell took the toolbar the
    // first time, so the second goes as an update.
    Case("RestartBringsEverythingBack",
         {Add(1), Add(2), Update(Wnd::Zero), State(Wnd::Zero, 1), Tooltip(Wnd::Zero, "t"),
          Overlay(Wnd::Zero, Icon::Second), Restart(), ShellClick(Wnd::Host, 0)},
         {AddButtons(Wnd::Host, {Record(0), Record(1)}), ProgressState(Wnd::Host, 1),
          ThumbnailTooltip(Wnd::Host, "t"), OverlayIcon(Wnd::Host, Icon::Second),
          RenewedTaskbarList(), AddButtons(Wnd::Host, {Record(0), Record(1)}),
          ProgressState(Wnd::Host, 1), ThumbnailTooltip(Wnd::Host, "t"),
          OverlayIcon(Wnd::Host, Icon::Second), AddButtons(Wnd::Host, {Record(0), Record(1)}),
          UpdateButtons(Wnd::Host, {Record(0), Record(1)}), ProgressState(Wnd::Host, 1),
          ThumbnailTooltip(Wnd::Host, "t"), OverlayIcon(Wnd::Host, Icon::Second)},
         {"click 1", OwnEvent(Wnd::Host, CommandMessage, 0)})
        .Showing({Shows(Wnd::Host,
                        "button, progress indeterminate, tip \"t\", overlay IconB, " + Toolbar2),
                  Shows(Wnd::Wizard, "button"), Shows(Wnd::Other, "button")}),
    // The description for screen readers comes back with its overlay.
    Case("RestartBringsTheOverlayDescriptionBack",
         {OverlayW(Wnd::Zero, Icon::First, "\u0413\u043E\u0442\u043E\u0432\u043E"), Restart()},
         {OverlayIcon(Wnd::Host, Icon::First, "\u0413\u043E\u0442\u043E\u0432\u043E"),
          RenewedTaskbarList(),
          OverlayIcon(Wnd::Host, Icon::First, "\u0413\u043E\u0442\u043E\u0432\u043E"),
          OverlayIcon(Wnd::Host, Icon::First, "\u0413\u043E\u0442\u043E\u0432\u043E")})
        .Showing(
            {Shows(Wnd::Host, "button, overlay IconA \"\u0413\u043E\u0442\u043E\u0432\u043E\""),
             Shows(Wnd::Wizard, "button"), Shows(Wnd::Other, "button")}),
    // The application window was shown again at the host's start, and its message waits while
    // the script sets up: the button that is there takes the toolbar once, then updates. The
    // message is the one of the show, no sign of a new taskbar: the object stays.
    Case("MessageWaitingAtTheFirstCallAddsTheToolbarOnce",
         {Update(Wnd::Zero), Value(Wnd::Zero, 10)},
         {AddButtons(Wnd::Host, {}), AddButtons(Wnd::Host, {}), UpdateButtons(Wnd::Host, {}),
          ProgressValue(Wnd::Host, 10)})
        .With([] {
            Setup setup;
            setup.host.messageWaiting = true;
            return setup;
        }())
        .Showing({Shows(Wnd::Host, "button, progress normal 10/100, toolbar []"),
                  Shows(Wnd::Wizard, "button"), Shows(Wnd::Other, "button")}),
    // An elevated installer hears the shell only through its windows' filters, which Kelvira
    // opens for the message and for the toolbar's clicks.
    Case("ElevatedInstallerHearsTheShell",
         {Add(1), Add(2), Update(Wnd::Wizard), Value(Wnd::Wizard, 10), Show(Wnd::Wizard),
          ShellClick(Wnd::Wizard, 0), Restart()},
         {AddButtons(Wnd::Wizard, {Record(0), Record(1)}), ProgressValue(Wnd::Wizard, 10),
          RenewedTaskbarList(), AddButtons(Wnd::Wizard, {Record(0), Record(1)}),
          ProgressValue(Wnd::Wizard, 10), AddButtons(Wnd::Wizard, {Record(0), Record(1)}),
          UpdateButtons(Wnd::Wizard, {Record(0), Record(1)}), ProgressValue(Wnd::Wizard, 10)},
         {"click 1", OwnEvent(Wnd::Wizard, CommandMessage, 0)})
        .With(Elevated(WizardHidden()))
        .Showing({Shows(Wnd::Host, "button"),
                  Shows(Wnd::Wizard, "button, progress normal 10/100, " + Toolbar2),
                  Shows(Wnd::Other, "button")}),
    // Up to Inno Setup 6.3 the application window owns the button; the wizard, owned by it,
    // never has one.
    Case("Window0IsTheApplicationWindowWhileItOwnsTheButton",
         {Value(Wnd::Zero, 40), Update(Wnd::Zero), Show(Wnd::Wizard)},
         {ProgressValue(Wnd::Host, 40), AddButtons(Wnd::Host, {})})
        .With(ClassicHost())
        .Showing({Shows(Wnd::Host, "button, progress normal 40/100, toolbar []"),
                  NoButtonOn(Wnd::Wizard), Shows(Wnd::Other, "button")}),
    // From 6.4 on the application window is a tool window, never with a button, even while the
    // installation shows it; the wizard owns the button once shown.
    Case("Window0IsTheWizardWhenItOwnsTheButton",
         {Add(1), Add(2), Update(Wnd::Zero), Value(Wnd::Zero, 40), Tooltip(Wnd::Zero, "Setup"),
          Show(Wnd::Wizard), Show(Wnd::Host), ShellClick(Wnd::Wizard, 0)},
         {AddButtons(Wnd::Wizard, {Record(0), Record(1)}), ProgressValue(Wnd::Wizard, 40),
          ThumbnailTooltip(Wnd::Wizard, "Setup")},
         {"click 1", OwnEvent(Wnd::Wizard, CommandMessage, 0)})
        .With(WizardOwnsButton())
        .Showing({NoButtonOn(Wnd::Host),
                  Shows(Wnd::Wizard, "button, progress normal 40/100, tip \"Setup\", " + Toolbar2),
                  Shows(Wnd::Other, "button")}),
    // TaskBarV11 gives the wizard a button of its own, whatever the host.
    Case("Window0IsTheOwnButtonWindowAfterTaskBarV11",
         {OwnButton(Wnd::Wizard), Value(Wnd::Zero, 50), Show(Wnd::Wizard), Destroy()},
         {ProgressValue(Wnd::Wizard, 50)})
        .With(ClassicHost()),
    // A script may call in after the teardown (its own DeinitializeSetup runs after the include
    // file's): the calls go to the shell, and no watcher goes into any window again.
    Case("NoWatcherAfterTheTeardown",
         {Value(Wnd::Host, 1), Destroy(), Value(Wnd::Host, 2), Value(Wnd::Wizard, 3),
          CheckProc(Wnd::Host), CheckProc(Wnd::Wizard)},
         {ProgressValue(Wnd::Host, 1), ProgressValue(Wnd::Host, 2), ProgressValue(Wnd::Wizard, 3)},
         {"proc Host own", "proc Wizard own"}),
    // After the teardown nothing of the library watches: a restart brings nothing back.
    Case("TeardownTakesEveryWatcherOut",
         {Value(Wnd::Wizard, 5), Tooltip(Wnd::Other, "o"), Add(1), Update(Wnd::Wizard), Destroy(),
          CheckProc(Wnd::Wizard), CheckProc(Wnd::Other), Restart()},
         {ProgressValue(Wnd::Wizard, 5), ThumbnailTooltip(Wnd::Other, "o"),
          AddButtons(Wnd::Wizard, {Record(0)})},
         {"proc Wizard own", "proc Other own"})
        .Showing({Shows(Wnd::Host, "button"), Shows(Wnd::Wizard, "button"),
                  Shows(Wnd::Other, "button")}),
    // Two messages for one button: shown, then Explorer restarted, before the message loop ran.
    // The second finds the toolbar on the button; the shell refuses it again and takes the update.
    Case("ShownAndRestartedBeforeTheLoopRan",
         {Add(1), Add(2), Update(Wnd::Wizard), Held(Show(Wnd::Wizard)), Restart(),
          ShellClick(Wnd::Wizard, 1)},
         {AddButtons(Wnd::Wizard, {Record(0), Record(1)}), RenewedTaskbarList(),
          AddButtons(Wnd::Wizard, {Record(0), Record(1)}),
          UpdateButtons(Wnd::Wizard, {Record(0), Record(1)}),
          AddButtons(Wnd::Wizard, {Record(0), Record(1)}),
          UpdateButtons(Wnd::Wizard, {Record(0), Record(1)})},
         {"click 2", OwnEvent(Wnd::Wizard, CommandMessage, 1)})
        .With(WizardHidden())
        .Showing({Shows(Wnd::Host, "button"), Shows(Wnd::Wizard, "button, " + Toolbar2),
                  Shows(Wnd::Other, "button")}),
    // A script's UnloadDLL and a later call load the library afresh, which cannot know that the
    // button kept its toolbar.
    Case("LoadedAgainOverTheToolbarItLeft",
         {Add(1), Update(Wnd::Wizard), Destroy(), Reload(), Add(1), Update(Wnd::Wizard),
          ShellClick(Wnd::Wizard, 0)},
         {AddButtons(Wnd::Wizard, {Record(0)}), LoadedTaskbarList(),
          AddButtons(Wnd::Wizard, {Record(0)}), UpdateButtons(Wnd::Wizard, {Record(0)})},
         {"click 1", OwnEvent(Wnd::Wizard, CommandMessage, 0)})
        .Showing({Shows(Wnd::Host, "button"),
                  Shows(Wnd::Wizard, R"(button, toolbar [{0 IconA "tip" 0}])"),
                  Shows(Wnd::Other, "button")}),

    // A "TaskbarButtonCreated" that arrives once the window is hidden again made no button: nothing
    // goes to the shell until the next show.
    Case("LateMessageForAHiddenWindowMakesNoButton",
         {Value(Wnd::Wizard, 40), Held(Show(Wnd::Wizard)), Hide(Wnd::Wizard), Show(Wnd::Wizard)},
         {ProgressValue(Wnd::Wizard, 40)})
        .With(WizardHidden())
        .Showing({Shows(Wnd::Host, "button"), Shows(Wnd::Wizard, "button, progress normal 40/100"),
                  Shows(Wnd::Other, "button")}),
    // Calls made after an Explorer restart, before the loop has run: against a shell that makes
    // its buttons late they fall into the gap without buttons and wait for the new one.
    Case("CallsInARestartsGapWaitForTheNewButton",
         {Value(Wnd::Wizard, 10), Held(Restart()), Held(Value(Wnd::Wizard, 40)),
          Tooltip(Wnd::Wizard, "gap")},
         {ProgressValue(Wnd::Wizard, 10), ProgressValue(Wnd::Wizard, 40),
          ThumbnailTooltip(Wnd::Wizard, "gap"), RenewedTaskbarList(),
          ProgressValue(Wnd::Wizard, 40), ThumbnailTooltip(Wnd::Wizard, "gap"),
          ProgressValue(Wnd::Wizard, 40), ThumbnailTooltip(Wnd::Wizard, "gap")})
        .Showing({Shows(Wnd::Host, "button"),
                  Shows(Wnd::Wizard, "button, progress normal 40/100, tip \"gap\""),
                  Shows(Wnd::Other, "button")}),
    // A window that looks as if it had its button may not have it: the shell's refusal is no
    // failure, and the call waits for the button.
    Case("RefusedForAWindowThatLooksAsIfItHadItsButton",
         {OwnButton(Wnd::Wizard), Value(Wnd::Zero, 40), Hide(Wnd::Wizard), Show(Wnd::Wizard)},
         {ProgressValue(Wnd::Wizard, 40), ProgressValue(Wnd::Wizard, 40)})
        .With(OwnedWizardShown()),
    // What the button shows again is what it showed: a value on a bar in no state, or in a state
    // other than error or paused, shows in the normal state, and so it does after a restart.
    Case("ValueAfterStateNoneShowsNormalAgainAfterARestart",
         {State(Wnd::Wizard, 0), State(Wnd::Wizard, 16), Value(Wnd::Wizard, 40), Restart()},
         {ProgressState(Wnd::Wizard, 0), ProgressValue(Wnd::Wizard, 40), RenewedTaskbarList(),
          ProgressValue(Wnd::Wizard, 40), ProgressState(Wnd::Wizard, 2),
          ProgressValue(Wnd::Wizard, 40), ProgressState(Wnd::Wizard, 2)})
        .Showing({Shows(Wnd::Host, "button"), Shows(Wnd::Wizard, "button, progress normal 40/100"),
                  Shows(Wnd::Other, "button")}),
    Case("ValueAfterAnyStateShowsNormalAgainAfterARestart",
         {State(Wnd::Wizard, 3), Value(Wnd::Wizard, 40), Restart()},
         {ProgressState(Wnd::Wizard, 3), ProgressValue(Wnd::Wizard, 40), RenewedTaskbarList(),
          ProgressValue(Wnd::Wizard, 40), ProgressState(Wnd::Wizard, 2),
          ProgressValue(Wnd::Wizard, 40), ProgressState(Wnd::Wizard, 2)})
        .Showing({Shows(Wnd::Host, "button"), Shows(Wnd::Wizard, "button, progress normal 40/100"),
                  Shows(Wnd::Other, "button")}),
    // The hold ends with a state that is not sent; the value kept while hidden shows normal.
    Case("ValueKeptWhileHiddenShowsAsItWouldHaveShown",
         {State(Wnd::Wizard, 0), State(Wnd::Wizard, 16), Hide(Wnd::Wizard), Value(Wnd::Wizard, 40),
          Show(Wnd::Wizard)},
         {ProgressState(Wnd::Wizard, 0), ProgressValue(Wnd::Wizard, 40),
          ProgressState(Wnd::Wizard, 2)})
        .Showing({Shows(Wnd::Host, "button"), Shows(Wnd::Wizard, "button, progress normal 40/100"),
                  Shows(Wnd::Other, "button")}),
    Case("KeptTextsAreCutBeforeAPairThatWouldNotFit",
         {TooltipW(Wnd::Wizard, PairAtTheCut.c_str()),
          AddButtonW(Icon::First, PairAtTheCut.c_str(), Click::Record, 1, 1), Update(Wnd::Wizard),
          Show(Wnd::Wizard)},
         {AddButtons(Wnd::Wizard, {{0, Icon::First, Cut258.c_str(), 0}}),
          ThumbnailTooltip(Wnd::Wizard, Cut258.c_str())})
        .With(WizardHidden()),
    // The toolbar moved on before the wizard had its button: the wizard's button shows what it
    // would have kept had the shell made it at once, every button hidden.
    Case("ToolbarMovedBeforeTheButtonWasMadeLeavesItsButtonsHidden",
         {Add(1), Update(Wnd::Wizard), Add(2), Update(Wnd::Wizard), Update(Wnd::Other),
          Show(Wnd::Wizard)},
         {AddButtons(Wnd::Other, {Record(0), Record(1)}),
          AddButtons(Wnd::Wizard, {Record(0, 8), Record(1, 8)})})
        .With(WizardHidden())
        .Showing({Shows(Wnd::Host, "button"), Shows(Wnd::Wizard, "button, toolbar []"),
                  Shows(Wnd::Other, "button, " + Toolbar2)}),

    // Unloaded without TaskBarDestroy (a script that declares the exports itself, an uninstaller's
    // UnloadDLL): the next message to a driven window reaches the window's own procedure, not
    // code that is no longer there, and a second load follows the button again.
    Case("UnloadedWithoutTeardownAfterStatusCalls",
         {Value(Wnd::Wizard, 40), Tooltip(Wnd::Wizard, "tip"), Reload(),
          Send(Wnd::Wizard, TestMessage, 5), CheckProc(Wnd::Wizard), Value(Wnd::Wizard, 50),
          Hide(Wnd::Wizard), Show(Wnd::Wizard)},
         {ProgressValue(Wnd::Wizard, 40), ThumbnailTooltip(Wnd::Wizard, "tip"), LoadedTaskbarList(),
          ProgressValue(Wnd::Wizard, 50), ProgressValue(Wnd::Wizard, 50)},
         {OwnEvent(Wnd::Wizard, TestMessage, 5), "proc Wizard own"})
        .Showing({Shows(Wnd::Host, "button"), Shows(Wnd::Wizard, "button, progress normal 50/100"),
                  Shows(Wnd::Other, "button")}),
    Case(
        "UnloadedWithoutTeardownAfterTheToolbar",
        {Add(1), Update(Wnd::Wizard), Reload(), ShellClick(Wnd::Wizard, 0), CheckProc(Wnd::Wizard)},
        {AddButtons(Wnd::Wizard, {Record(0)}), LoadedTaskbarList()},
        {OwnEvent(Wnd::Wizard, CommandMessage, 0), "proc Wizard own"}),
    // Window 0 of a host up to 6.3, whose application window shows its button.
    Case("WindowZeroUnloadedWithoutTeardown",
         {Add(1), Update(Wnd::Zero), Value(Wnd::Zero, 40), Reload(), ShellClick(Wnd::Host, 0),
          CheckProc(Wnd::Host)},
         {AddButtons(Wnd::Host, {Record(0)}), ProgressValue(Wnd::Host, 40), LoadedTaskbarList()},
         {OwnEvent(Wnd::Host, CommandMessage, 0), "proc Host own"})
        .With(ClassicHost()),
    // A toolbar installed after the teardown, as a script's own DeinitializeSetup may, puts
    // nothing into its window that the unload would leave behind.
    Case("ToolbarInstalledAfterTheTeardownLeavesNothingAtTheUnload",
         {Add(1), Update(Wnd::Wizard), Destroy(), Update(Wnd::Other), Tooltip(Wnd::Other, "late"),
          Reload(), ShellClick(Wnd::Other, 0), CheckProc(Wnd::Other)},
         {AddButtons(Wnd::Wizard, {Record(0)}), UpdateButtons(Wnd::Wizard, {Record(0, 8)}),
          AddButtons(Wnd::Other, {Record(0)}), ThumbnailTooltip(Wnd::Other, "late"),
          LoadedTaskbarList()},
         {OwnEvent(Wnd::Other, CommandMessage, 0), "proc Other own"}),
};

} // namespace

std::span<const Case> ButtonLifeCases() {
    return Rows;
}

} // namespace cases
