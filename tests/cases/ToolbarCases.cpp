// The thumbnail toolbar: its records as the shell receives them, installation, click routing and
// the window's own procedure given back.
#include "Cases.h"

namespace cases {

namespace {

const std::string A259(259, 'a');
const std::string A262 = A259 + "bcd";
const std::string Y259(259, 'y');

std::string Repeated(const char* utf8, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += utf8;
    }
    return out;
}

const char* const Pause = "\u03A0\u03B1\u03CD\u03C3\u03B7"; // Greek
const std::string Zhong300 = Repeated("\u4E2D", 300);
const std::string Zhong259 = Repeated("\u4E2D", 259);
const std::string Y260 = Y259 + 'z';

Step Add(int32_t index, Click click = Click::Record, int64_t background = 1) {
    return AddButton(Icon::First, "tip", click, background, index);
}

Button Record(uint32_t id, uint32_t flags = 0) {
    return {id, Icon::First, "tip", flags};
}

std::string Own(Wnd wnd, uint32_t message = CommandMessage, uint32_t lowWord = 0) {
    return OwnEvent(wnd, message, lowWord);
}

// Three buttons that record their clicks, installed on the wizard, then one message.
Case ClickRow(const char* name, uint32_t message, uint64_t wParam, const char* click) {
    Case row(name,
             {Add(1), Add(2), Add(3), Update(Wnd::Wizard), Send(Wnd::Wizard, message, wParam)},
             {AddButtons(Wnd::Wizard, {Record(0), Record(1), Record(2)})});
    if (click != nullptr) {
        row.events.push_back(click);
    }
    row.events.push_back(Own(Wnd::Wizard, message, static_cast<uint32_t>(wParam & 0xFFFF)));
    return row;
}

const Case Rows[] = {
    {"RecordsReachTheShellAsAddedAndChanged",
     {AddButton(Icon::First, "Pause", Click::Record, 1, 1),
      AddButton(Icon::Second,
                "Zur\xFC"
                "ck",
                Click::None, 0, 2),
      AddButton(Icon::Third, A262.c_str(), Click::Record, 0x100, 3), Update(Wnd::Other),
      Enable(2, 0), ButtonTip(1, nullptr), ButtonIcon(3, Icon::First),
      // No slot: nothing changes and nothing is sent.
      Enable(8, 0), ButtonTip(0, "none"), ButtonIcon(-1, Icon::Second)},
     {AddButtons(Wnd::Other, {{0, Icon::First, "Pause", 0},
                              {1, Icon::Second, "Zur\u00FCck", 4},
                              {2, Icon::Third, A259.c_str(), 4}}),
      UpdateButtons(Wnd::Other, {{0, Icon::First, "Pause", 0},
                                 {1, Icon::Second, "Zur\u00FCck", 5},
                                 {2, Icon::Third, A259.c_str(), 4}}),
      UpdateButtons(Wnd::Other, {{0, Icon::First, "", 0},
                                 {1, Icon::Second, "Zur\u00FCck", 5},
                                 {2, Icon::Third, A259.c_str(), 4}}),
      UpdateButtons(Wnd::Other, {{0, Icon::First, "", 0},
                                 {1, Icon::Second, "Zur\u00FCck", 5},
                                 {2, Icon::First, A259.c_str(), 4}})}},
    {"SevenButtonsTakeSlotsOneToSevenAndAnEighthTakesNone",
     {Add(1), Add(2), Add(3), Add(4), Add(5), Add(6), Add(7), Add(0), Update(Wnd::Wizard)},
     {AddButtons(Wnd::Wizard,
                 {Record(0), Record(1), Record(2), Record(3), Record(4), Record(5), Record(6)})}},
    // Only the low byte of a boolean counts: 0x100 is false.
    {"FlagsFollowTheLowBytesOfBackgroundAndEnabled",
     {Add(1, Click::Record, 1), Add(2, Click::Record, 0), Add(3, Click::Record, 0x100),
      Update(Wnd::Wizard), Enable(1, 0), Enable(2, 0x100), Enable(2, 1), Enable(1, 0x201)},
     {AddButtons(Wnd::Wizard, {Record(0, 0), Record(1, 4), Record(2, 4)}),
      UpdateButtons(Wnd::Wizard, {Record(0, 1), Record(1, 4), Record(2, 4)}),
      UpdateButtons(Wnd::Wizard, {Record(0, 1), Record(1, 5), Record(2, 4)}),
      UpdateButtons(Wnd::Wizard, {Record(0, 1), Record(1, 4), Record(2, 4)}),
      UpdateButtons(Wnd::Wizard, {Record(0, 0), Record(1, 4), Record(2, 4)})}},
    {"TipsAreConvertedAndCutAfter259Units",
     {AddButton(Icon::First, nullptr, Click::Record, 1, 1),
      AddButton(Icon::First, "", Click::Record, 1, 2),
      AddButton(Icon::First, A259.c_str(), Click::Record, 1, 3), Update(Wnd::Wizard),
      ButtonTip(3, Y260.c_str()), ButtonTip(1, "Caf\xE9 \x80")},
     {AddButtons(
          Wnd::Wizard,
          {{0, Icon::First, "", 0}, {1, Icon::First, "", 0}, {2, Icon::First, A259.c_str(), 0}}),
      UpdateButtons(
          Wnd::Wizard,
          {{0, Icon::First, "", 0}, {1, Icon::First, "", 0}, {2, Icon::First, Y259.c_str(), 0}}),
      UpdateButtons(Wnd::Wizard, {{0, Icon::First, "Caf\u00E9 \u20AC", 0},
                                  {1, Icon::First, "", 0},
                                  {2, Icon::First, Y259.c_str(), 0}})}},
    {"UnicodeTipsAreStoredAndCutAfter259Units",
     {AddButtonW(Icon::First, Pause, Click::Record, 1, 1),
      AddButtonW(Icon::Second, nullptr, Click::None, 0, 2), Update(Wnd::Wizard),
      ButtonTipW(2, Zhong300.c_str()), ButtonTipW(1, ""), ButtonTipW(9, "none")},
     {AddButtons(Wnd::Wizard, {{0, Icon::First, Pause, 0}, {1, Icon::Second, "", 4}}),
      UpdateButtons(Wnd::Wizard,
                    {{0, Icon::First, Pause, 0}, {1, Icon::Second, Zhong259.c_str(), 4}}),
      UpdateButtons(Wnd::Wizard,
                    {{0, Icon::First, "", 0}, {1, Icon::Second, Zhong259.c_str(), 4}})}},
    // A change to a slot not filled yet stays hidden in its record; adding the button later
    // overwrites it, and shows it at once, as the shell took all seven slots at the installation.
    // A toolbar installed on another window then takes the later button too.
    {"UnfilledSlotChangesOnlyItsRecord",
     {Add(1), Update(Wnd::Wizard), Enable(2, 0), ButtonTip(2, "early"),
      AddButton(Icon::Second, "late", Click::Record, 1, 2), ButtonIcon(1, Icon::Third),
      Update(Wnd::Other)},
     {AddButtons(Wnd::Wizard, {Record(0)}),
      UpdateButtons(Wnd::Wizard, {Record(0), {1, Icon::None, "", 13}}),
      UpdateButtons(Wnd::Wizard, {Record(0), {1, Icon::None, "early", 13}}),
      UpdateButtons(Wnd::Wizard, {Record(0), {1, Icon::Second, "late", 0}}),
      UpdateButtons(Wnd::Wizard, {{0, Icon::Third, "tip", 0}, {1, Icon::Second, "late", 0}}),
      UpdateButtons(Wnd::Wizard, {{0, Icon::Third, "tip", 8}, {1, Icon::Second, "late", 8}}),
      AddButtons(Wnd::Other, {{0, Icon::Third, "tip", 0}, {1, Icon::Second, "late", 0}})}},
    // The sanitizers of the unit tests watch the table's bounds.
    {"IndexesOutsideTheTableChangeNothing",
     {Add(1), Update(Wnd::Wizard), Enable(0, 0), ButtonTip(8, "x"), ButtonIcon(-1, Icon::Second),
      Enable(INT32_MAX, 0), ButtonTip(INT32_MIN, "x"), ButtonIcon(100, Icon::Second),
      ButtonIcon(1, Icon::First)},
     {AddButtons(Wnd::Wizard, {Record(0)}), UpdateButtons(Wnd::Wizard, {Record(0)})}},
    // Before the installation the table keeps the change for the toolbar to come.
    {"ChangesBeforeTheInstallAreKeptForIt",
     {Add(1), Enable(1, 0), Update(Wnd::Wizard)},
     {AddButtons(Wnd::Wizard, {Record(0, 1)})}},
    {"Window0InstallsOnTheHost",
     {Update(Wnd::Zero), CheckProc(Wnd::Host), Destroy(), CheckProc(Wnd::Host)},
     {AddButtons(Wnd::Host, {})},
     {"proc Host replaced", "proc Host own"}},

    // An icon and a tip changed together go in one update, as the script asked them.
    {"IconAndTipGoInOneUpdate",
     {Add(1), Add(2), Update(Wnd::Wizard), IconAndTip(2, Icon::Second, "Resume"),
      IconAndTipW(1, Icon::Third, Pause), IconAndTip(9, Icon::Second, "none")},
     {AddButtons(Wnd::Wizard, {Record(0), Record(1)}),
      UpdateButtons(Wnd::Wizard, {Record(0), {1, Icon::Second, "Resume", 0}}),
      UpdateButtons(Wnd::Wizard, {{0, Icon::Third, Pause, 0}, {1, Icon::Second, "Resume", 0}})}},
    ClickRow("FirstButton", CommandMessage, Clicked(0), "click 1"),
    ClickRow("ThirdButton", CommandMessage, Clicked(2), "click 3"),
    ClickRow("UnfilledSlot", CommandMessage, Clicked(3), nullptr),
    ClickRow("IdSevenIsNoButton", CommandMessage, Clicked(7), nullptr),
    ClickRow("LargestId", CommandMessage, Clicked(0xFFFF), nullptr),
    ClickRow("MenuCommand", CommandMessage, 0x0000'0001, nullptr),
    ClickRow("AcceleratorCommand", CommandMessage, 0x0001'0000, nullptr),
    ClickRow("OtherNotification", CommandMessage, 0x1801'0000, nullptr),
    ClickRow("OtherMessage", TestMessage, Clicked(0), nullptr),
    {"SeventhButton",
     {Add(1), Add(2), Add(3), Add(4), Add(5), Add(6), Add(7), Update(Wnd::Wizard),
      ClickOn(Wnd::Wizard, 6)},
     {AddButtons(Wnd::Wizard,
                 {Record(0), Record(1), Record(2), Record(3), Record(4), Record(5), Record(6)})},
     {"click 7", Own(Wnd::Wizard, CommandMessage, 6)}},
    {"NoButtonAdded",
     {Update(Wnd::Wizard), ClickOn(Wnd::Wizard, 0)},
     {AddButtons(Wnd::Wizard, {})},
     {Own(Wnd::Wizard)}},
    // A slot without a procedure is no call: address 0 would crash.
    {"SlotWithoutProcedure",
     {Add(1, Click::None), Add(2), Update(Wnd::Wizard), ClickOn(Wnd::Wizard, 0),
      ClickOn(Wnd::Wizard, 1)},
     {AddButtons(Wnd::Wizard, {Record(0), Record(1)})},
     {Own(Wnd::Wizard), "click 2", Own(Wnd::Wizard, CommandMessage, 1)}},

    {"ClickProcedureMayChangeItsButton",
     {Add(1, Click::Disable), Update(Wnd::Wizard), ClickOn(Wnd::Wizard, 0)},
     {AddButtons(Wnd::Wizard, {Record(0)}), UpdateButtons(Wnd::Wizard, {Record(0, 1)})},
     {"click 1", Own(Wnd::Wizard)}},
    {"ClickProcedureMayTearDownAndTheClickStillReachesTheWindow",
     {Add(1, Click::Destroy), Update(Wnd::Wizard), ClickOn(Wnd::Wizard, 0), CheckProc(Wnd::Wizard),
      ClickOn(Wnd::Wizard, 0)},
     {AddButtons(Wnd::Wizard, {Record(0)})},
     {"click 1", Own(Wnd::Wizard), "proc Wizard own", Own(Wnd::Wizard)}},
    // The click goes on to the procedure of the window clicked, not to that of the window the
    // click procedure moved the toolbar to.
    {"ClickProcedureThatInstallsOnAnotherWindow",
     {Add(1, Click::InstallOnOther), Update(Wnd::Wizard), ClickOn(Wnd::Wizard, 0),
      ClickOn(Wnd::Wizard, 0), ClickOn(Wnd::Other, 0), Destroy(), CheckProc(Wnd::Wizard),
      CheckProc(Wnd::Other)},
     {AddButtons(Wnd::Wizard, {Record(0)}), UpdateButtons(Wnd::Wizard, {Record(0, 8)}),
      AddButtons(Wnd::Other, {Record(0)}), UpdateButtons(Wnd::Other, {Record(0)})},
     {"click 1", Own(Wnd::Wizard), Own(Wnd::Wizard), "click 1", Own(Wnd::Other), "proc Wizard own",
      "proc Other own"}},
    // The toolbar moved to a handle that names no window: the click still reaches the window
    // clicked, which has its own procedure back and its buttons hidden, as after any move;
    // nothing is routed for the handle.
    {"ClickProcedureThatInstallsOnAHandleThatNamesNoWindow",
     {Add(1, Click::InstallOnGone), Update(Wnd::Wizard), ClickOn(Wnd::Wizard, 0),
      ClickOn(Wnd::Wizard, 0), Destroy(), CheckProc(Wnd::Wizard)},
     {AddButtons(Wnd::Wizard, {Record(0)}), UpdateButtons(Wnd::Wizard, {Record(0, 8)})},
     {"click 1", Own(Wnd::Wizard), Own(Wnd::Wizard), "proc Wizard own"}},
    // The second teardown finds nothing of the library in the window and puts nothing there.
    {"TeardownTwiceLeavesTheWindowsOwnProcedure",
     {Add(1), Update(Wnd::Wizard), Destroy(), Destroy(), CheckProc(Wnd::Wizard),
      ClickOn(Wnd::Wizard, 0)},
     {AddButtons(Wnd::Wizard, {Record(0)})},
     {"proc Wizard own", Own(Wnd::Wizard)}},
    {"TeardownWithoutInstallationTouchesNoWindow",
     {Destroy(), CheckProc(Wnd::Host), CheckProc(Wnd::Wizard)},
     {},
     {"proc Host own", "proc Wizard own"}},
    // The shell took all seven slots at the installation: the third button, added after it,
    // shows at once, and its clicks are routed.
    {"SecondInstallOnTheSameWindowUpdatesAndRoutesOnce",
     {Add(1), Add(2), Update(Wnd::Wizard), Add(3), Update(Wnd::Wizard), ClickOn(Wnd::Wizard, 2),
      Destroy(), CheckProc(Wnd::Wizard)},
     {AddButtons(Wnd::Wizard, {Record(0), Record(1)}),
      UpdateButtons(Wnd::Wizard, {Record(0), Record(1), Record(2)}),
      UpdateButtons(Wnd::Wizard, {Record(0), Record(1), Record(2)})},
     {"click 3", Own(Wnd::Wizard, CommandMessage, 2), "proc Wizard own"}},
    {"InstallOnAnotherWindowGivesTheFirstItsProcedureBack",
     {Add(1), Update(Wnd::Wizard), Update(Wnd::Other), ClickOn(Wnd::Wizard, 0),
      ClickOn(Wnd::Other, 0), Destroy(), CheckProc(Wnd::Wizard), CheckProc(Wnd::Other)},
     {AddButtons(Wnd::Wizard, {Record(0)}), UpdateButtons(Wnd::Wizard, {Record(0, 8)}),
      AddButtons(Wnd::Other, {Record(0)})},
     {Own(Wnd::Wizard), "click 1", Own(Wnd::Other), "proc Wizard own", "proc Other own"}},
    // The toolbar stays on the button through a teardown: the shell takes it once. The host may
    // unload the library at any moment after the teardown, so the routing does not come back:
    // the click reaches the window's own procedure only.
    {"InstallAfterTeardownSendsTheButtonsButRoutesNoClick",
     {Add(1), Update(Wnd::Wizard), Destroy(), Update(Wnd::Wizard), ClickOn(Wnd::Wizard, 0),
      Destroy(), CheckProc(Wnd::Wizard)},
     {AddButtons(Wnd::Wizard, {Record(0)}), UpdateButtons(Wnd::Wizard, {Record(0)})},
     {Own(Wnd::Wizard), "proc Wizard own"}},
    // After the teardown the first window belongs to the host again, whatever it puts there, and
    // the second gets its buttons but no procedure of the library's.
    {"InstallElsewhereAfterTeardownLeavesBothWindowsAlone",
     {Add(1), Update(Wnd::Wizard), Destroy(), Subclass(Wnd::Wizard), Update(Wnd::Other),
      CheckProc(Wnd::Wizard), ClickOn(Wnd::Wizard, 0), ClickOn(Wnd::Other, 0), Destroy(),
      CheckProc(Wnd::Wizard), CheckProc(Wnd::Other)},
     {AddButtons(Wnd::Wizard, {Record(0)}), UpdateButtons(Wnd::Wizard, {Record(0, 8)}),
      AddButtons(Wnd::Other, {Record(0)})},
     {"proc Wizard later", "later Wizard 0x111 0", Own(Wnd::Other), "proc Wizard later",
      "proc Other own"}},
};

} // namespace

std::span<const Case> ToolbarCases() {
    return Rows;
}

} // namespace cases
