// Version gates, object creation, text conversion and the pieces the preview modes share.
#include "Tools.h"

UINT AnsiCodePage = 0;
bool TornDown = false;

void ReadAnsiCodePage() {
    AnsiCodePage = GetACP();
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

void ConvertKept(const char* text, WCHAR* field, int units) {
    if (text == nullptr || *text == 0) {
        field[0] = 0;
        return;
    }
    if (MultiByteToWideChar(AnsiCodePage, 0, text, -1, field, units) != 0) {
        return;
    }
    // A text too long for the field fills it as far as it goes, and only the cut is left to make.
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
        field[0] = 0;
        return;
    }
    field[units - 1] = 0;
    if (units >= 2 && IsHighSurrogate(field[units - 2])) {
        field[units - 2] = 0;
    }
}
