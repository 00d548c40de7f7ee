// A taskbar-list object that records what it is asked, for the end-to-end tests.
//
// Registered in a test's own Wine prefix as the in-process server of the shell's taskbar-list
// class, so that a real installer's Kelvira.dll creates this object instead of Wine's, which does
// nothing visible. Each call is appended as one UTF-8 line to the file named by
// KELVIRA_TASKBAR_LOG:
//
//   <calling module> <operation> <arguments>[ = 0x<failure result>]
//
// The calling module is the one that holds the call's return address, so the host's own taskbar
// calls (Inno Setup 6.4 drives progress itself) stay apart from the library's. Windows are
// written as their class name and icons as their size, and the system's shared icons also by
// name ("icon32x32:IDI_WARNING"), so records compare across runs.
//
// KELVIRA_TASKBAR_FAIL="<module>!<operation>" makes every such call fail with E_FAIL, and
// "<module>!<operation>#<n>" only the n-th one. The fatal report that follows is a message box
// on the calling thread; it is recorded and closed, so that the process can go on to its end
// without anyone at the screen.
//
// KELVIRA_TASKBAR_CLICKS="<id> <id> ..." plays the user: after a successful ThumbBarAddButtons
// it posts one click notification per id to the toolbar's window, as the shell does when a
// button is clicked, so they arrive through the host's message loop once the call has returned.
// When the object is destroyed, the window procedure of that window is recorded by the module
// it lies in: a library must have put the window's own procedure back by then.
//
// A crash of the process is recorded as "- Crash <code> at <module>" and ends it at once with the
// exception code as its exit code, as Windows does; Wine would start its debugger instead, which
// hangs when the crash comes during the host's exit.
#include <windows.h>
#include <shobjidl.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <cstring>
#include <string>

namespace {

LONG LiveObjects = 0;
LONG ServerLocks = 0;

std::wstring Environment(const wchar_t* name) {
    wchar_t value[1024];
    const DWORD length = GetEnvironmentVariableW(name, value, 1024);
    if (length == 0 || length >= 1024) {
        return {};
    }
    return value;
}

std::string Utf8(const wchar_t* text, int units = -1) {
    if (units == 0) {
        return {};
    }
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, units, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) {
        return "?";
    }
    std::string out(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, units, out.data(), bytes, nullptr, nullptr);
    if (units < 0) {
        out.pop_back(); // the terminator
    }
    return out;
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

// The handles that LoadIcon(0, ...) gives are shared for the process, so they are recognised.
std::string SystemIconName(HICON icon) {
    static const struct {
        WORD id;
        const char* name;
    } names[] = {{32516, "IDI_INFORMATION"}, {32515, "IDI_WARNING"}, {32513, "IDI_ERROR"},
                 {32514, "IDI_QUESTION"},    {32512, "IDI_APPLICATION"}, {32518, "IDI_SHIELD"}};
    for (const auto& entry : names) {
        if (LoadIconW(nullptr, MAKEINTRESOURCEW(entry.id)) == icon) {
            return std::string(":") + entry.name;
        }
    }
    return {};
}

std::string Icon(HICON icon) {
    if (icon == nullptr) {
        return "0";
    }
    ICONINFO info;
    if (!GetIconInfo(icon, &info)) {
        return "invalid-icon";
    }
    BITMAP bitmap{};
    GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    if (info.hbmColor != nullptr) {
        DeleteObject(info.hbmColor);
    }
    if (info.hbmMask != nullptr) {
        DeleteObject(info.hbmMask);
    }
    char size[32];
    std::snprintf(size, sizeof size, "icon%ldx%ld", bitmap.bmWidth, bitmap.bmHeight);
    return size + SystemIconName(icon);
}

std::string Number(unsigned long long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%llu", value);
    return text;
}

std::string Buttons(UINT count, const THUMBBUTTON* buttons) {
    if (buttons == nullptr) {
        return "null";
    }
    std::string out;
    for (UINT i = 0; i < count; ++i) {
        const THUMBBUTTON& b = buttons[i];
        char head[96];
        std::snprintf(head, sizeof head,
                      " [mask=%u id=%u bitmap=%u icon=", static_cast<unsigned>(b.dwMask), b.iId,
                      b.iBitmap);
        out += head;
        out += Icon(b.hIcon);
        // The tip is a fixed array: read it only up to its own end.
        out += " tip=\"" + Utf8(b.szTip, static_cast<int>(wcsnlen(b.szTip, 260))) + "\"";
        out += " flags=" + Number(b.dwFlags) + "]";
    }
    return out;
}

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

// A hook on the calling thread rather than a watcher thread: a failure during the library's load
// shows its box under the loader lock, where no new thread could start.
void ExpectMessageBox() {
    if (MessageBoxHook == nullptr) {
        MessageBoxHook =
            SetWindowsHookExW(WH_CALLWNDPROCRET, CloseMessageBox, nullptr, GetCurrentThreadId());
    }
}

// Whether this call is the one that KELVIRA_TASKBAR_FAIL names.
bool Failing(const std::string& call) {
    static unsigned long matches = 0;
    std::string failing = Utf8(Environment(L"KELVIRA_TASKBAR_FAIL").c_str());
    unsigned long nth = 0; // every one
    const size_t hash = failing.find('#');
    if (hash != std::string::npos) {
        nth = std::strtoul(failing.c_str() + hash + 1, nullptr, 10);
        failing.resize(hash);
    }
    if (failing.empty() || _stricmp(failing.c_str(), call.c_str()) != 0) {
        return false;
    }
    return nth == 0 || ++matches == nth;
}

HRESULT Answer(const std::string& caller, const char* operation, const std::string& arguments) {
    const HRESULT result = Failing(caller + "!" + operation) ? E_FAIL : S_OK;
    std::string line = caller + " " + operation + arguments;
    if (FAILED(result)) {
        char code[24];
        std::snprintf(code, sizeof code, " = 0x%08lX", static_cast<unsigned long>(result));
        line += code;
        ExpectMessageBox();
    }
    Record(line);
    return result;
}

// Posted, not sent: the shell's clicks reach the window through its queue, never inside the
// call that made the toolbar.
void PostClicks(HWND window) {
    const std::string clicks = Utf8(Environment(L"KELVIRA_TASKBAR_CLICKS").c_str());
    const char* next = clicks.c_str();
    for (;;) {
        char* end = nullptr;
        const unsigned long id = std::strtoul(next, &end, 10);
        if (end == next) {
            break;
        }
        next = end;
        const BOOL posted =
            PostMessageW(window, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), THBN_CLICKED), 0);
        Record("- Posted click " + Number(id) + " to " + Window(window) + (posted ? "" : " failed"));
    }
}

#define CALLER ModuleOf(__builtin_return_address(0))

class Recorder final : public ITaskbarList4 {
  public:
    Recorder() { InterlockedIncrement(&LiveObjects); }
    ~Recorder() {
        Record("- Destroyed");
        if (toolbarWindow_ != nullptr) {
            const auto procedure =
                reinterpret_cast<const void*>(GetWindowLongPtrW(toolbarWindow_, GWLP_WNDPROC));
            const std::string module = procedure != nullptr ? ModuleOf(procedure) : "?";
            // The host's own procedures may be stubs in memory of their own, as VCL's are.
            Record("- Window procedure of " + Window(toolbarWindow_) + " " +
                   (module == "?" ? "outside every module" : "in " + module));
        }
        InterlockedDecrement(&LiveObjects);
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (iid == __uuidof(IUnknown) || iid == __uuidof(ITaskbarList) ||
            iid == __uuidof(ITaskbarList2) || iid == __uuidof(ITaskbarList3) ||
            iid == __uuidof(ITaskbarList4)) {
            *object = static_cast<ITaskbarList4*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The counts are written so that a test can see every reference handed back.
    ULONG STDMETHODCALLTYPE AddRef() override {
        const ULONG count = static_cast<ULONG>(InterlockedIncrement(&references_));
        Record(CALLER + " AddRef " + Number(count));
        return count;
    }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG count = static_cast<ULONG>(InterlockedDecrement(&references_));
        Record(CALLER + " Release " + Number(count));
        if (count == 0) {
            delete this;
        }
        return count;
    }

    HRESULT STDMETHODCALLTYPE HrInit() override { return Answer(CALLER, "HrInit", ""); }
    HRESULT STDMETHODCALLTYPE AddTab(HWND window) override {
        return Answer(CALLER, "AddTab", " " + Window(window));
    }
    HRESULT STDMETHODCALLTYPE DeleteTab(HWND window) override {
        return Answer(CALLER, "DeleteTab", " " + Window(window));
    }
    HRESULT STDMETHODCALLTYPE ActivateTab(HWND window) override {
        return Answer(CALLER, "ActivateTab", " " + Window(window));
    }
    HRESULT STDMETHODCALLTYPE SetActiveAlt(HWND window) override {
        return Answer(CALLER, "SetActiveAlt", " " + Window(window));
    }
    HRESULT STDMETHODCALLTYPE MarkFullscreenWindow(HWND window, BOOL fullscreen) override {
        return Answer(CALLER, "MarkFullscreenWindow",
                      " " + Window(window) + " " + Number(fullscreen != 0));
    }
    HRESULT STDMETHODCALLTYPE SetProgressValue(HWND window, ULONGLONG completed,
                                               ULONGLONG total) override {
        return Answer(CALLER, "SetProgressValue",
                      " " + Window(window) + " " + Number(completed) + " " + Number(total));
    }
    HRESULT STDMETHODCALLTYPE SetProgressState(HWND window, TBPFLAG state) override {
        return Answer(CALLER, "SetProgressState",
                      " " + Window(window) + " " + Number(static_cast<unsigned>(state)));
    }
    HRESULT STDMETHODCALLTYPE RegisterTab(HWND tab, HWND mdi) override {
        return Answer(CALLER, "RegisterTab", " " + Window(tab) + " " + Window(mdi));
    }
    HRESULT STDMETHODCALLTYPE UnregisterTab(HWND tab) override {
        return Answer(CALLER, "UnregisterTab", " " + Window(tab));
    }
    HRESULT STDMETHODCALLTYPE SetTabOrder(HWND tab, HWND before) override {
        return Answer(CALLER, "SetTabOrder", " " + Window(tab) + " " + Window(before));
    }
    HRESULT STDMETHODCALLTYPE SetTabActive(HWND tab, HWND mdi, DWORD) override {
        return Answer(CALLER, "SetTabActive", " " + Window(tab) + " " + Window(mdi));
    }
    HRESULT STDMETHODCALLTYPE ThumbBarAddButtons(HWND window, UINT count,
                                                 LPTHUMBBUTTON buttons) override {
        const HRESULT result = Answer(CALLER, "ThumbBarAddButtons",
                                      " " + Window(window) + " " + Number(count) +
                                          Buttons(count, buttons));
        if (SUCCEEDED(result)) {
            toolbarWindow_ = window;
            PostClicks(window);
        }
        return result;
    }
    HRESULT STDMETHODCALLTYPE ThumbBarUpdateButtons(HWND window, UINT count,
                                                    LPTHUMBBUTTON buttons) override {
        return Answer(CALLER, "ThumbBarUpdateButtons",
                      " " + Window(window) + " " + Number(count) + Buttons(count, buttons));
    }
    HRESULT STDMETHODCALLTYPE ThumbBarSetImageList(HWND window, HIMAGELIST) override {
        return Answer(CALLER, "ThumbBarSetImageList", " " + Window(window));
    }
    HRESULT STDMETHODCALLTYPE SetOverlayIcon(HWND window, HICON icon,
                                             LPCWSTR description) override {
        return Answer(CALLER, "SetOverlayIcon",
                      " " + Window(window) + " " + Icon(icon) + " " + Quoted(description));
    }
    HRESULT STDMETHODCALLTYPE SetThumbnailTooltip(HWND window, LPCWSTR tip) override {
        return Answer(CALLER, "SetThumbnailTooltip", " " + Window(window) + " " + Quoted(tip));
    }
    HRESULT STDMETHODCALLTYPE SetThumbnailClip(HWND window, RECT* clip) override {
        std::string where = "null";
        if (clip != nullptr) {
            char text[64];
            std::snprintf(text, sizeof text, "%ld,%ld,%ld,%ld", clip->left, clip->top, clip->right,
                          clip->bottom);
            where = text;
        }
        return Answer(CALLER, "SetThumbnailClip", " " + Window(window) + " " + where);
    }
    HRESULT STDMETHODCALLTYPE SetTabProperties(HWND tab, STPFLAG flags) override {
        return Answer(CALLER, "SetTabProperties",
                      " " + Window(tab) + " " + Number(static_cast<unsigned>(flags)));
    }

  private:
    LONG references_ = 0;
    HWND toolbarWindow_ = nullptr;
};

class Factory final : public IClassFactory {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IClassFactory)) {
            *object = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // One static factory for the life of the module.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = nullptr;
        if (outer != nullptr) {
            return CLASS_E_NOAGGREGATION;
        }
        auto* recorder = new Recorder;
        Record("- Created");
        recorder->AddRef();
        const HRESULT result = recorder->QueryInterface(iid, object);
        recorder->Release();
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        if (lock) {
            InterlockedIncrement(&ServerLocks);
        } else {
            InterlockedDecrement(&ServerLocks);
        }
        return S_OK;
    }
};

Factory TheFactory;

// {56FDF344-FD6D-11D0-958A-006097C9A090}
constexpr CLSID TaskbarListClass = {
    0x56FDF344, 0xFD6D, 0x11D0, {0x95, 0x8A, 0x00, 0x60, 0x97, 0xC9, 0xA0, 0x90}};

} // namespace

extern "C" __declspec(dllexport) HRESULT WINAPI
    DllGetClassObject(REFCLSID classId, REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (classId != TaskbarListClass) {
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    return TheFactory.QueryInterface(iid, object);
}

// DllMain pins the module, so COM never unloads it; this is only the answer COM asks for.
extern "C" __declspec(dllexport) HRESULT WINAPI DllCanUnloadNow() {
    return LiveObjects == 0 && ServerLocks == 0 ? S_OK : S_FALSE;
}

namespace {

LONG WINAPI RecordCrash(EXCEPTION_POINTERS* exception) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX",
                  static_cast<unsigned long>(exception->ExceptionRecord->ExceptionCode));
    Record(std::string("- Crash ") + code + " at " +
           ModuleOf(exception->ExceptionRecord->ExceptionAddress));
    TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

} // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
        // Kept until the process ends: the crash filter must outlive the last object, and
        // crashes at the host's exit come after COM has let go of this module.
        HMODULE pinned = nullptr;
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                           reinterpret_cast<LPCWSTR>(&RecordCrash), &pinned);
        SetUnhandledExceptionFilter(RecordCrash);
    }
    return TRUE;
}
