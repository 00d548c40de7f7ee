// Version gates, object creation, text conversion and the pieces the preview modes share.
#include "Tools.h"

#include <algorithm>
#include <iterator>

UINT AnsiCodePage = 0;
bool TornDown = false;
// The code page's lead bytes as GetCPInfo gives them: ranges, first and last, ended by a zero;
// none in a single-byte code page, or where the page is not known.
static BYTE LeadByteRanges[MAX_LEADBYTES] = {};

void ReadAnsiCodePage() {
    AnsiCodePage = GetACP();
    CPINFO info = {};
    if (GetCPInfo(AnsiCodePage, &info) != FALSE) {
        std::copy(std::begin(info.LeadByte), std::end(info.LeadByte), LeadByteRanges);
    }
}

bool IsVistaOrLater() {
    // GetVersionExW fills it, and a failed call is taken for version 0.0 before anything is read.
    OSVERSIONINFOW info; // NOLINT(cppcoreguidelines-pro-type-member-init)
    return AskVersion(info) && info.dwMajorVersion >= 6;
}

CLSID ClassIdFromText(const WCHAR* text) {
    CLSID classId = {};
    CLSIDFromString(text, &classId);
    return classId;
}

// IID_IUnknown's value. The name would link the system's uuid library's table of identifiers,
// of which the library needs this one.
constexpr IID UnknownId = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

HRESULT CreateByClassId(const CLSID& classId, IUnknown** object) {
    return CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, UnknownId,
                            reinterpret_cast<void**>(object));
}

void AllowMessages(HWND window, std::initializer_list<UINT> messages) {
    const HMODULE user32 = LoadLibraryW(WIDE("User32.dll"));
    const auto allow =
        FindFunction<decltype(&ChangeWindowMessageFilterEx)>(user32, "ChangeWindowMessageFilterEx");
    if (allow != nullptr) {
        for (const UINT message : messages) {
            allow(window, message, MSGFLT_ALLOW, nullptr);
        }
    }
    FreeLibrary(user32);
}

void HoldDwmapi(HMODULE& held) {
    const HMODULE loaded = LoadLibraryW(WIDE("dwmapi.dll"));
    ReleaseDwmapi(held);
    held = loaded;
}

void ReleaseDwmapi(HMODULE& held) {
    if (held != nullptr) {
        FreeLibrary(held);
        held = nullptr;
    }
}

namespace {

// The first half of a surrogate pair: a text cut right after one keeps half a character.
bool IsHighSurrogate(WCHAR unit) {
    return unit >= 0xD800 && unit < 0xDC00;
}

} // namespace

WCHAR* CopyWideText(WCHAR* destination, size_t capacity, const WCHAR* source) {
    WCHAR* out = destination;
    // Where the terminator goes at the latest.
    const WCHAR* const last = source + capacity - 1;
    // Two units a round, each one tested: the kept tips are copied on every call of their exports.
    for (; last - source >= 2; source += 2, out += 2) {
        if ((out[0] = source[0]) == 0 || (out[1] = source[1]) == 0) {
            return destination;
        }
    }
    if (source != last && (*out = *source) != 0) {
        ++out;
        ++source;
    }
    // Cut: a high surrogate whose low one does not fit goes too, so no half character is kept.
    if (*source != 0 && out != destination && IsHighSurrogate(out[-1])) {
        --out;
    }
    *out = 0;
    return destination;
}

namespace {

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the UTF-8 sequence at `text` when it is well formed (the first continuation
// byte's range rules out overlong forms, surrogates and values past U+10FFFF), else 1: whatever
// else a byte begins becomes at most one unit.
int Utf8Length(const unsigned char* text) {
    const unsigned char lead = text[0];
    const int length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 1;
    if (length == 1 || lead > 0xF4) {
        return 1;
    }
    const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (text[1] < low || text[1] > high) {
        return 1;
    }
    for (int i = 2; i < length; ++i) {
        if (!IsContinuation(text[i])) {
            return 1;
        }
    }
    return length;
}

bool IsLeadByte(unsigned char byte) {
    for (int i = 0; i + 1 < MAX_LEADBYTES && LeadByteRanges[i] != 0; i += 2) {
        if (byte >= LeadByteRanges[i] && byte <= LeadByteRanges[i + 1]) {
            return true;
        }
    }
    return false;
}

// How many bytes of `text`, in whole characters, make at most `units` UTF-16 units: in UTF-8 a
// character of four bytes makes two, any other character of the code page one (a double-byte
// code page's lead byte and its trail byte make one character). A character that would not fit
// is left out whole, a surrogate pair with it.
int BytesOfUnits(const char* text, int units) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    int taken = 0;
    for (int made = 0; bytes[taken] != 0;) {
        int length = 1;
        int makes = 1;
        if (AnsiCodePage == CP_UTF8) {
            length = Utf8Length(bytes + taken);
            makes = length == 4 ? 2 : 1;
        } else if (IsLeadByte(bytes[taken]) && bytes[taken + 1] != 0) {
            length = 2;
        }
        if (made + makes > units) {
            break;
        }
        made += makes;
        taken += length;
    }
    return taken;
}

} // namespace

void ConvertKept(const char* text, WCHAR* field, int units) {
    if (text == nullptr || *text == 0) {
        field[0] = 0;
        return;
    }
    if (MultiByteToWideChar(AnsiCodePage, 0, text, -1, field, units) != 0) {
        return;
    }
    field[0] = 0;
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
        return;
    }
    // Too long for the field, whose content the failure left undefined: converted again as far
    // as whole characters fit for certain. Should a character make more units than its code page
    // says (an ill-formed one may), one character fewer is tried.
    for (int budget = units - 1; budget > 0; --budget) {
        const int converted = MultiByteToWideChar(AnsiCodePage, 0, text, BytesOfUnits(text, budget),
                                                  field, units - 1);
        if (converted != 0) {
            field[converted] = 0;
            return;
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
            break;
        }
    }
    field[0] = 0;
}
