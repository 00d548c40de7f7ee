// Class identifiers, object creation and the recording taskbar-list object.
#include "Internal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace winsim;

// Parses class identifiers, hands out the taskbar-list object, and records what is called on it.
// One object serves both sides: CoCreateInstance gives it to the library, and tests script and
// read it through Taskbar(). ResetTaskbar makes it, so it has to run before either is used. A
// taskbar operation packs its arguments into a TaskbarCall and goes through Received, which logs
// it by way of Recorded, keeps it in `received`, and then picks the answer: an injected failure, a
// scripted result, or what the operation's own callable returns. The IUnknown methods go through
// Answer instead and appear in the log alone.
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace {

constexpr GUID TaskbarListClass = {
    0x56FDF344, 0xFD6D, 0x11D0, {0x95, 0x8A, 0x00, 0x60, 0x97, 0xC9, 0xA0, 0x90}};

TaskbarListFake* Object = nullptr;
HRESULT CreationResult = S_OK;

bool SameGuid(const GUID& a, const GUID& b) {
    // Comparing bytes is exact here: a GUID's members fill its 16 bytes with no padding between
    // them.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

int HexDigit(WCHAR c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    // The terminating zero also ends up here, so ReadHex stops at the end of a text that is too
    // short.
    return -1;
}

// Reads `digits` hexadecimal digits at `text`, advancing it; false on anything else.
bool ReadHex(const WCHAR*& text, int digits, uint64_t& value) {
    value = 0;
    for (int i = 0; i < digits; ++i) {
        const int digit = HexDigit(*text);
        if (digit < 0) {
            return false;
        }
        // Each digit moves the earlier ones up four bits: "1A0" gives 0x1, 0x1A, then 0x1A0.
        // Callers ask for 8 digits at most, so nothing is shifted out of the 64 bits.
        value = value << 4 | static_cast<uint64_t>(digit);
        ++text;
    }
    return true;
}

// Advances even on a mismatch, possibly past the terminating zero, so a caller must stop reading
// once this returns false.
bool Expect(const WCHAR*& text, WCHAR c) {
    return *text++ == c;
}

// Accepts only the braced form with groups of 8, 4, 4, 4 and 12 digits, in either case. On
// failure, the fields read up to then stay written in `guid`.
bool ParseGuid(const WCHAR* text, GUID& guid) {
    uint64_t part = 0;
    if (!Expect(text, '{') || !ReadHex(text, 8, part)) {
        return false;
    }
    guid.Data1 = static_cast<uint32_t>(part);
    if (!Expect(text, '-') || !ReadHex(text, 4, part)) {
        return false;
    }
    guid.Data2 = static_cast<uint16_t>(part);
    if (!Expect(text, '-') || !ReadHex(text, 4, part)) {
        return false;
    }
    guid.Data3 = static_cast<uint16_t>(part);
    if (!Expect(text, '-')) {
        return false;
    }
    for (int i = 0; i < 8; ++i) {
        // The last two groups both go into Data4: two bytes, a hyphen, then six bytes. For
        // "958A-006097C9A090" the hyphen is taken just before the byte 00, at i == 2.
        if ((i == 2 && !Expect(text, '-')) || !ReadHex(text, 2, part)) {
            return false;
        }
        guid.Data4[i] = static_cast<uint8_t>(part);
    }
    return Expect(text, '}') && *text == 0;
}

} // namespace

namespace winsim {

void ResetTaskbar() {
    // The object goes whatever its reference count, so a pointer obtained before a reset must not
    // be used after it.
    delete Object;
    Object = new TaskbarListFake;
    CreationResult = S_OK;
}

TaskbarListFake& Taskbar() {
    return *Object;
}

void FailTaskbarCreation(HRESULT result) {
    CreationResult = result;
}

// `text` is called only when the log keeps this operation's text; otherwise the name alone is
// logged and the formatting is spared.
template <typename Text> HRESULT TaskbarListFake::Recorded(const char* operation, Text text) {
    std::string line = std::string("ITaskbarList3::") + operation;
    if (KeepsCallText(line)) {
        line = "ITaskbarList3::" + text();
    }
    // The count is checked before the call has any effect, so AddRef cannot supply the first
    // reference: that has to come from CoCreateInstance. It also keeps Release from wrapping the
    // unsigned count below zero.
    if (references == 0) {
        std::fprintf(stderr, "winsim: %s on a taskbar-list object already released\n",
                     line.c_str());
        std::abort();
    }
    Record(std::move(line));
    // Results are keyed by the bare operation name, without the "ITaskbarList3::" that the log
    // line carries.
    const auto result = results.find(operation);
    return result == results.end() ? S_OK : result->second;
}

template <typename... Args>
HRESULT TaskbarListFake::Answer(const char* operation, const Args&... args) {
    return Recorded(operation, [&] { return Call(operation, args...); });
}

// Holds one pending failure; a second call replaces the first. With occurrence 2, the next
// matching call lowers failIn_ to 1 and answers as usual, the one after reaches 0 and fails, and
// later ones succeed again because failIn_ is no longer positive.
void TaskbarListFake::FailOn(std::string operation, int occurrence) {
    failing_ = std::move(operation);
    failIn_ = occurrence;
}

namespace {

using shell::HandleValue;

// The call log names every handle by its value, as it does in every other call.
const shell::HandleNames HandleValues = {[](HWND window) { return Hex(HandleValue(window)); },
                                         [](HICON icon) { return Hex(HandleValue(icon)); }};

HRESULT Accepted() {
    return S_OK;
}

} // namespace

// What the shell made of the call is the answer, unless the test scripted another; the shell is
// asked after the call is recorded, as its answer may run the message loop and with it calls of
// its own. Always inlined into the operation, so that the return address it reads is the
// operation's: the caller's place right after its call.
template <typename Shown>
inline __attribute__((always_inline)) HRESULT TaskbarListFake::Received(TaskbarCall call,
                                                                        Shown shown) {
    call.returnsTo = reinterpret_cast<uintptr_t>(__builtin_return_address(0));
    const std::string operation = shell::MethodName(call.method);
    // Recorded returns S_OK both for a scripted S_OK and for no script at all. This flag tells
    // them apart, since a scripted S_OK must keep the shell from being asked.
    const bool scripted = results.contains(operation);
    const HRESULT result =
        Recorded(operation.c_str(), [&] { return shell::CallText(call, HandleValues); });
    // Moved only now, as the text callable above reads `call` by reference, and before `shown`
    // runs, so that calls made from within it come later in `received`, as they do in the log.
    received.push_back(std::move(call));
    // An injected failure wins over a scripted result, and the shell model never sees the call.
    if (operation == failing_ && failIn_ > 0 && --failIn_ == 0) {
        return E_FAIL;
    }
    return scripted ? result : shown();
}

HRESULT TaskbarListFake::QueryInterface(REFIID, void** object) {
    *object = nullptr;
    Answer("QueryInterface");
    return E_NOINTERFACE;
}

ULONG TaskbarListFake::AddRef() {
    Answer("AddRef");
    ++addRefs;
    // Counted in addRefs too, which the reference from CoCreateInstance is not: balanced use of
    // one creation ends with one more release than addRefs.
    return ++references;
}

ULONG TaskbarListFake::Release() {
    Answer("Release");
    ++releases;
    // Reaching zero does not delete the object; it stays until the next reset, so tests can still
    // read its counts and records.
    return --references;
}

HRESULT TaskbarListFake::HrInit() {
    return Received(shell::Received(TaskbarMethod::HrInit, nullptr), Accepted);
}
HRESULT TaskbarListFake::AddTab(HWND window) {
    return Received(shell::Received(TaskbarMethod::AddTab, window), Accepted);
}
HRESULT TaskbarListFake::DeleteTab(HWND window) {
    return Received(shell::Received(TaskbarMethod::DeleteTab, window), Accepted);
}
HRESULT TaskbarListFake::ActivateTab(HWND window) {
    return Received(shell::Received(TaskbarMethod::ActivateTab, window), Accepted);
}
HRESULT TaskbarListFake::SetActiveAlt(HWND window) {
    return Received(shell::Received(TaskbarMethod::SetActiveAlt, window), Accepted);
}
HRESULT TaskbarListFake::MarkFullscreenWindow(HWND window, BOOL fullscreen) {
    return Received(shell::Received(TaskbarMethod::MarkFullscreenWindow, window,
                                    static_cast<uint32_t>(fullscreen)),
                    Accepted);
}
HRESULT TaskbarListFake::SetProgressValue(HWND window, ULONGLONG completed, ULONGLONG total) {
    return Received(shell::Received(TaskbarMethod::SetProgressValue, window, completed, total),
                    [&] { return Shell().SetProgressValue(window, completed, total); });
}
HRESULT TaskbarListFake::SetProgressState(HWND window, TBPFLAG state) {
    // Goes through 32 unsigned bits first, so a value with the top bit set is not sign-extended
    // into the upper half of the 64-bit number.
    const auto number = static_cast<uint64_t>(static_cast<uint32_t>(state));
    return Received(shell::Received(TaskbarMethod::SetProgressState, window, number),
                    [&] { return Shell().SetProgressState(window, static_cast<DWORD>(number)); });
}
HRESULT TaskbarListFake::RegisterTab(HWND tab, HWND mdi) {
    return Received(shell::Received(TaskbarMethod::RegisterTab, tab, HandleValue(mdi)), Accepted);
}
HRESULT TaskbarListFake::UnregisterTab(HWND tab) {
    return Received(shell::Received(TaskbarMethod::UnregisterTab, tab), Accepted);
}
HRESULT TaskbarListFake::SetTabOrder(HWND tab, HWND insertBefore) {
    return Received(shell::Received(TaskbarMethod::SetTabOrder, tab, HandleValue(insertBefore)),
                    Accepted);
}
HRESULT TaskbarListFake::SetTabActive(HWND tab, HWND mdi, DWORD) {
    return Received(shell::Received(TaskbarMethod::SetTabActive, tab, HandleValue(mdi)), Accepted);
}
HRESULT TaskbarListFake::ThumbBarAddButtons(HWND window, UINT count, LPTHUMBBUTTON records) {
    // Copied before the call is answered, so tests can read the records even when the answer is a
    // failure.
    buttons.assign(records, records + count);
    return Received(shell::Received(TaskbarMethod::ThumbBarAddButtons, window, count, records),
                    [&] { return Shell().ThumbBarAddButtons(window, count, records); });
}
HRESULT TaskbarListFake::ThumbBarUpdateButtons(HWND window, UINT count, LPTHUMBBUTTON records) {
    buttons.assign(records, records + count);
    return Received(shell::Received(TaskbarMethod::ThumbBarUpdateButtons, window, count, records),
                    [&] { return Shell().ThumbBarUpdateButtons(window, count, records); });
}
HRESULT TaskbarListFake::ThumbBarSetImageList(HWND window, HIMAGELIST) {
    return Received(shell::Received(TaskbarMethod::ThumbBarSetImageList, window), Accepted);
}
HRESULT TaskbarListFake::SetOverlayIcon(HWND window, HICON icon, LPCWSTR description) {
    return Received(
        shell::Received(TaskbarMethod::SetOverlayIcon, window, HandleValue(icon), description),
        [&] { return Shell().SetOverlayIcon(window, icon, description); });
}
HRESULT TaskbarListFake::SetThumbnailTooltip(HWND window, LPCWSTR tip) {
    // The 0 fills the numeric argument, which this operation lacks, so that the tip lands in the
    // text argument.
    return Received(shell::Received(TaskbarMethod::SetThumbnailTooltip, window, 0, tip),
                    [&] { return Shell().SetThumbnailTooltip(window, tip); });
}
HRESULT TaskbarListFake::SetThumbnailClip(HWND window, RECT* clip) {
    return Received(shell::Received(TaskbarMethod::SetThumbnailClip, window, clip), Accepted);
}

} // namespace winsim

HRESULT WINAPI CLSIDFromString(LPCOLESTR text, CLSID* classId) {
    Log("CLSIDFromString", text);
    return ParseGuid(text, *classId) ? S_OK : E_INVALIDARG;
}

HRESULT WINAPI CoCreateInstance(REFCLSID classId, IUnknown* outer, DWORD context, REFIID iid,
                                void** object) {
    Log("CoCreateInstance", classId, outer, context, iid);
    *object = nullptr;
    // Any context that includes the in-process bit will do, such as CLSCTX_ALL. This check
    // precedes the scripted failure, so another class gets REGDB_E_CLASSNOTREG whatever the test
    // set.
    if (!SameGuid(classId, TaskbarListClass) || (context & CLSCTX_INPROC_SERVER) == 0) {
        return REGDB_E_CLASSNOTREG;
    }
    if (FAILED(CreationResult)) {
        return CreationResult;
    }
    // Only IUnknown may be asked for; a request for ITaskbarList3 itself is refused.
    if (!SameGuid(iid, IID_IUnknown)) {
        return E_NOINTERFACE;
    }
    // Raised directly, because AddRef would abort at a count of zero and would also add a line to
    // the log.
    ++Object->references;
    *object = static_cast<IUnknown*>(Object);
    return S_OK;
}
