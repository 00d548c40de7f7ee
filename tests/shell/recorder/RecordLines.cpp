// The record file, and the names its lines give windows, icons and the fatal report.
#include "RecordLines.h"

#include "Utf8.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <map>
#include <vector>

namespace recorder {

std::wstring Environment(const wchar_t* name) {
    wchar_t value[1024];
    const DWORD length = GetEnvironmentVariableW(name, value, 1024);
    if (length == 0 || length >= 1024) {
        return {};
    }
    return value;
}

std::string Utf8(const wchar_t* text) {
    return shell::Utf8(text, std::wcslen(text));
}

// Opened and closed for every line: the process may end at any moment, ExitProcess included.
void Record(const std::string& line) {
    const std::wstring path = Environment(L"KELVIRA_TASKBAR_LOG");
    if (path.empty()) {
        return;
    }
    HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

std::string ModuleOf(const void* address) {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &module)) {
        return "?";
    }
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return "?";
    }
    const wchar_t* name = path;
    for (const wchar_t* p = path; *p != 0; ++p) {
        if (*p == L'\\' || *p == L'/') {
            name = p + 1;
        }
    }
    return Utf8(name);
}

std::string Window(HWND window) {
    if (window == nullptr) {
        return "0";
    }
    wchar_t className[256];
    if (!IsWindow(window) || GetClassNameW(window, className, 256) == 0) {
        return "invalid-window";
    }
    return Utf8(className);
}

std::string Quoted(const wchar_t* text) {
    if (text == nullptr) {
        return "null";
    }
    return "\"" + Utf8(text) + "\"";
}

namespace {

// The handles that LoadIcon(0, ...) gives are shared for the process, so they are recognised.
std::string SystemIconName(HICON icon) {
    static const struct {
        WORD id;
        const char* name;
    } names[] = {{32516, "IDI_INFORMATION"}, {32515, "IDI_WARNING"},     {32513, "IDI_ERROR"},
                 {32514, "IDI_QUESTION"},    {32512, "IDI_APPLICATION"}, {32518, "IDI_SHIELD"}};
    for (const auto& entry : names) {
        if (LoadIconW(nullptr, MAKEINTRESOURCEW(entry.id)) == icon) {
            return std::string(":") + entry.name;
        }
    }
    return {};
}

// Any other icon, as a script loads one from a file, by the colour that most of its opaque pixels
// have ("#e0a010"), which tells a sample's icons apart; nothing for an icon without alpha.
std::string ColourName(HBITMAP colour, LONG width, LONG height) {
    if (colour == nullptr || width <= 0 || height <= 0) {
        return {};
    }
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    const HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, colour, 0, static_cast<UINT>(height), pixels.data(), &format,
                               DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    std::map<DWORD, int> counts;
    if (rows == height) {
        for (const DWORD pixel : pixels) {
            if ((pixel >> 24) != 0) {
                ++counts[pixel & 0xFFFFFF];
            }
        }
    }
    if (counts.empty()) {
        return {};
    }
    const auto most =
        std::max_element(counts.begin(), counts.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    char name[16];
    std::snprintf(name, sizeof name, "#%06lx", static_cast<unsigned long>(most->first));
    return name;
}

// The name each icon had when a call last handed it over: the taskbar makes its own copy of an
// icon, so a button shows it on after the caller destroyed it, as scripts do when Setup ends.
std::map<HICON, std::string>& IconNames() {
    static auto* const names = new std::map<HICON, std::string>;
    return *names;
}

std::string IconName(HICON icon) {
    if (icon == nullptr) {
        return "0";
    }
    ICONINFO info;
    if (!GetIconInfo(icon, &info)) {
        return "invalid-icon";
    }
    BITMAP bitmap{};
    GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    std::string name = SystemIconName(icon);
    if (name.empty()) {
        name = ColourName(info.hbmColor, bitmap.bmWidth, bitmap.bmHeight);
    }
    if (info.hbmColor != nullptr) {
        DeleteObject(info.hbmColor);
    }
    if (info.hbmMask != nullptr) {
        DeleteObject(info.hbmMask);
    }
    char size[32];
    std::snprintf(size, sizeof size, "icon%ldx%ld", bitmap.bmWidth, bitmap.bmHeight);
    return size + name;
}

} // namespace

// An icon of a call.
std::string Icon(HICON icon) {
    return IconNames()[icon] = IconName(icon);
}

// An icon that a button shows.
std::string ShownIcon(HICON icon) {
    const auto known = IconNames().find(icon);
    return known != IconNames().end() ? known->second : IconName(icon);
}

namespace {

// The module whose code a report's closing "at XXXXXXXX" points into, as " in <module>".
std::string LocationModule(const wchar_t* text) {
    const size_t length = std::wcslen(text);
    if (length < 8) {
        return {};
    }
    wchar_t* end = nullptr;
    const unsigned long address = std::wcstoul(text + length - 8, &end, 16);
    if (end != text + length || address == 0) {
        return {};
    }
    return " in " + ModuleOf(reinterpret_cast<const void*>(static_cast<UINT_PTR>(address)));
}

// Reads and closes the fatal report's message box once it has its text.
HHOOK MessageBoxHook = nullptr;

LRESULT CALLBACK CloseMessageBox(int code, WPARAM wParam, LPARAM lParam) {
    const auto* message = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && message->message == WM_INITDIALOG) {
        wchar_t className[16];
        GetClassNameW(message->hwnd, className, 16);
        if (std::wcscmp(className, L"#32770") == 0) {
            wchar_t caption[256];
            wchar_t text[1024];
            GetWindowTextW(message->hwnd, caption, 256);
            // The message box's text control.
            GetDlgItemTextW(message->hwnd, 0xFFFF, text, 1024);
            Record("MessageBox " + Quoted(caption) + " " + Quoted(text) + LocationModule(text));
            // Ended before it is ever shown: the box has its text, and nobody is to read it.
            EndDialog(message->hwnd, IDOK);
        }
    }
    return CallNextHookEx(MessageBoxHook, code, wParam, lParam);
}

} // namespace

// A hook on the calling thread rather than a watcher thread: a failure during the library's load
// shows its box under the loader lock, where no new thread could start.
void ExpectMessageBox() {
    if (MessageBoxHook == nullptr) {
        MessageBoxHook =
            SetWindowsHookExW(WH_CALLWNDPROCRET, CloseMessageBox, nullptr, GetCurrentThreadId());
    }
}

} // namespace recorder
