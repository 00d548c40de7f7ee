// The shell's taskbar-list object and the fatal report of a call it refuses.
#include "Taskbar.h"

#include "CallLog.h"
#include "HostWindows.h"

static IUnknown* TaskbarUnknown = nullptr;
static ITaskbarList3* TaskbarList = nullptr;
static bool TaskbarReady = false;
int TaskbarCallUnderWay::CallsUnderWay = 0;
bool TaskbarCallUnderWay::RenewalPending = false;

namespace {

constexpr WCHAR TaskbarListClassId[] = WIDE("{56FDF344-FD6D-11D0-958A-006097C9A090}");

// Shows the fatal report of a failed taskbar-list call made at `location`, as many hexadecimal
// digits as an address has. A log procedure hears of it first: the process ends after the box,
// and the setup log is where a script's author looks for what ended it.
void ShowTaskbarFailure(const void* location, HRESULT result) {
    Report(Outcome::Failed, nullptr, result);
#ifdef _WIN64
    char text[] = "Runtime error 229 at 0000000000000000";
#else
    char text[] = "Runtime error 229 at 00000000";
#endif
    constexpr size_t Digits = sizeof text - sizeof "Runtime error 229 at ";
    auto address = reinterpret_cast<UINT_PTR>(location);
    for (size_t i = 0; i < Digits; ++i, address >>= 4) {
        text[sizeof text - 2 - i] = "0123456789ABCDEF"[address & 0xF];
    }
    MessageBoxA(nullptr, text, "Error", MB_OK);
}

// Gives back one reference, if held.
template <typename Interface> void Drop(Interface*& reference) {
    if (reference != nullptr) {
        reference->Release();
        reference = nullptr;
    }
}

HRESULT Initialise(ITaskbarList3* list) {
    return list->HrInit();
}

// Owns the reference that the creation hands out, for the length of one creation.
class CreatedReference {
  public:
    CreatedReference() = default;
    ~CreatedReference() { Drop(object_); }
    CreatedReference(const CreatedReference&) = delete;
    CreatedReference& operator=(const CreatedReference&) = delete;

    IUnknown** Receive() { return &object_; }
    IUnknown* Get() const { return object_; }

  private:
    IUnknown* object_ = nullptr;
};

// The reference handed out for IUnknown serves as the ITaskbarList3 reference: both are held.
void Hold(IUnknown* object) {
    TaskbarUnknown = object;
    TaskbarUnknown->AddRef();
    TaskbarList = reinterpret_cast<ITaskbarList3*>(object);
    TaskbarList->AddRef();
}

} // namespace

bool TaskbarFailed(HRESULT result) {
    if (SUCCEEDED(result)) {
        return false;
    }
    ShowTaskbarFailure(__builtin_return_address(0), result);
    return true;
}

bool ButtonCallFailed(HRESULT result) {
    if (SUCCEEDED(result) || ButtonCallNotTaken(result)) {
        return false;
    }
    ShowTaskbarFailure(__builtin_return_address(0), result);
    return true;
}

bool InitTaskbar() {
    if (!IsWin7OrLater()) {
        return true;
    }
    FindHostAppWnd();
    CreatedReference created;
    CreateByClassId(ClassIdFromText(TaskbarListClassId), created.Receive());
    if (created.Get() == nullptr) {
        return true;
    }
    Hold(created.Get());
    if (TaskbarFailed(Initialise(TaskbarList))) {
        return false;
    }
    TaskbarReady = true;
    return true;
}

void ReleaseTaskbar() {
    Drop(TaskbarUnknown);
    Drop(TaskbarList);
}

// A fresh object is made and initialised for the new taskbar, as programs that survive restarts
// do, held, and only then is the old one given back. Should either step fail, the object held
// stays.
void RenewTaskbarList() {
    TaskbarCallUnderWay::RenewalPending = TaskbarCallUnderWay::CallsUnderWay > 0;
    if (TaskbarCallUnderWay::RenewalPending) {
        return;
    }
    CreatedReference created;
    CreateByClassId(ClassIdFromText(TaskbarListClassId), created.Receive());
    if (created.Get() == nullptr ||
        FAILED(Initialise(reinterpret_cast<ITaskbarList3*>(created.Get())))) {
        return;
    }
    IUnknown* oldUnknown = TaskbarUnknown;
    ITaskbarList3* oldList = TaskbarList;
    Hold(created.Get());
    Drop(oldUnknown);
    Drop(oldList);
}

bool TaskbarUsable() {
    return IsWin7OrLater() && TaskbarReady;
}

ITaskbarList3& Taskbar() {
    return *TaskbarList;
}
