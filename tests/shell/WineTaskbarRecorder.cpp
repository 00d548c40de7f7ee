// The Wine tests' recording taskbar-list object, its class factory and its registration.
#include "WineTaskbarRecorder.h"

#include <utility>

namespace {

using shell::Received;

// Hands out the one recorder; the DLL's creation at load is counted.
class RecorderFactory final : public IClassFactory {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *object = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Static lifetime: COM's references to the factory need no counting.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        *object = nullptr;
        if (outer != nullptr) {
            return CLASS_E_NOAGGREGATION;
        }
        Recorder().CountCreation();
        return Recorder().QueryInterface(iid, object);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

RecorderFactory Factory;

} // namespace

WineTaskbarRecorder& Recorder() {
    static WineTaskbarRecorder* const recorder = new WineTaskbarRecorder;
    return *recorder;
}

void WineTaskbarRecorder::Reset() {
    calls_.clear();
    results_.fill(std::nullopt);
    addRefs_ = 0;
    releases_ = 0;
    creations_ = 0;
    failIn_ = 0;
    shell_ = shell::Model();
}

// Recorded as it comes, before the shell answers: the answer may run the message loop, and with
// it calls of its own.
template <typename Answer> HRESULT WineTaskbarRecorder::Record(TaskbarCall call, Answer shell) {
    std::optional<HRESULT> result = results_[static_cast<size_t>(call.method)];
    if (call.method == failing_ && failIn_ > 0 && --failIn_ == 0) {
        result = E_FAIL;
    }
    calls_.push_back(std::move(call));
    if (!result || SUCCEEDED(*result)) {
        const HRESULT answer = shell();
        result = result.value_or(answer);
    }
    return *result;
}

// The methods the model leaves alone are taken as the shell takes them when nothing fails.
HRESULT WineTaskbarRecorder::Record(TaskbarCall call) {
    return Record(std::move(call), [] { return S_OK; });
}

HRESULT WineTaskbarRecorder::QueryInterface(REFIID iid, void** object) {
    if (iid == IID_IUnknown || iid == IID_ITaskbarList || iid == IID_ITaskbarList2 ||
        iid == IID_ITaskbarList3) {
        *object = static_cast<ITaskbarList3*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG WineTaskbarRecorder::AddRef() {
    ++addRefs_;
    return static_cast<ULONG>(References());
}

ULONG WineTaskbarRecorder::Release() {
    ++releases_;
    return static_cast<ULONG>(References());
}

HRESULT WineTaskbarRecorder::HrInit() {
    return Record(Received(TaskbarMethod::HrInit, nullptr));
}

HRESULT WineTaskbarRecorder::AddTab(HWND hwnd) {
    return Record(Received(TaskbarMethod::AddTab, hwnd));
}

HRESULT WineTaskbarRecorder::DeleteTab(HWND hwnd) {
    return Record(Received(TaskbarMethod::DeleteTab, hwnd));
}

HRESULT WineTaskbarRecorder::ActivateTab(HWND hwnd) {
    return Record(Received(TaskbarMethod::ActivateTab, hwnd));
}

HRESULT WineTaskbarRecorder::SetActiveAlt(HWND hwnd) {
    return Record(Received(TaskbarMethod::SetActiveAlt, hwnd));
}

HRESULT WineTaskbarRecorder::MarkFullscreenWindow(HWND hwnd, BOOL fullscreen) {
    return Record(Received(TaskbarMethod::MarkFullscreenWindow, hwnd, fullscreen));
}

HRESULT WineTaskbarRecorder::SetProgressValue(HWND hwnd, ULONGLONG completed, ULONGLONG total) {
    return Record(Received(TaskbarMethod::SetProgressValue, hwnd, completed, total),
                  [&] { return shell_.SetProgressValue(hwnd, completed, total); });
}

HRESULT WineTaskbarRecorder::SetProgressState(HWND hwnd, TBPFLAG flags) {
    const auto state = static_cast<DWORD>(flags);
    return Record(Received(TaskbarMethod::SetProgressState, hwnd, state),
                  [&] { return shell_.SetProgressState(hwnd, state); });
}

HRESULT WineTaskbarRecorder::RegisterTab(HWND tab, HWND mdi) {
    return Record(Received(TaskbarMethod::RegisterTab, tab, shell::HandleValue(mdi)));
}

HRESULT WineTaskbarRecorder::UnregisterTab(HWND tab) {
    return Record(Received(TaskbarMethod::UnregisterTab, tab));
}

HRESULT WineTaskbarRecorder::SetTabOrder(HWND tab, HWND insertBefore) {
    return Record(Received(TaskbarMethod::SetTabOrder, tab, shell::HandleValue(insertBefore)));
}

HRESULT WineTaskbarRecorder::SetTabActive(HWND tab, HWND mdi, DWORD reserved) {
    return Record(Received(TaskbarMethod::SetTabActive, tab, shell::HandleValue(mdi), reserved));
}

HRESULT WineTaskbarRecorder::ThumbBarAddButtons(HWND hwnd, UINT count, THUMBBUTTON* buttons) {
    return Record(Received(TaskbarMethod::ThumbBarAddButtons, hwnd, count, buttons),
                  [&] { return shell_.ThumbBarAddButtons(hwnd, count, buttons); });
}

HRESULT WineTaskbarRecorder::ThumbBarUpdateButtons(HWND hwnd, UINT count, THUMBBUTTON* buttons) {
    return Record(Received(TaskbarMethod::ThumbBarUpdateButtons, hwnd, count, buttons),
                  [&] { return shell_.ThumbBarUpdateButtons(hwnd, count, buttons); });
}

HRESULT WineTaskbarRecorder::ThumbBarSetImageList(HWND hwnd, HIMAGELIST images) {
    return Record(Received(TaskbarMethod::ThumbBarSetImageList, hwnd, shell::HandleValue(images)));
}

HRESULT WineTaskbarRecorder::SetOverlayIcon(HWND hwnd, HICON icon, LPCWSTR description) {
    return Record(
        Received(TaskbarMethod::SetOverlayIcon, hwnd, shell::HandleValue(icon), description),
        [&] { return shell_.SetOverlayIcon(hwnd, icon, description); });
}

HRESULT WineTaskbarRecorder::SetThumbnailTooltip(HWND hwnd, LPCWSTR tip) {
    return Record(Received(TaskbarMethod::SetThumbnailTooltip, hwnd, 0, tip),
                  [&] { return shell_.SetThumbnailTooltip(hwnd, tip); });
}

HRESULT WineTaskbarRecorder::SetThumbnailClip(HWND hwnd, RECT* clip) {
    return Record(Received(TaskbarMethod::SetThumbnailClip, hwnd, clip));
}

RecorderRegistration::RecorderRegistration() {
    // In-process only: the DLL asks for in-process or local servers, and the class objects an
    // apartment has registered come before the registry.
    result_ = CoRegisterClassObject(CLSID_TaskbarList, &Factory, CLSCTX_INPROC_SERVER,
                                    REGCLS_MULTIPLEUSE, &cookie_);
}

RecorderRegistration::~RecorderRegistration() {
    if (SUCCEEDED(result_)) {
        CoRevokeClassObject(cookie_);
    }
}
