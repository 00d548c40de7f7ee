// The Wine tests' recording stand-in for the shell's taskbar-list object, in the test process.
// Registered in-process under the shell's class identifier, so that the DLL's CoCreateInstance at
// load reaches it. It answers as the shell does, through the shared model of the taskbar's
// buttons (tests/shell), which the harness keeps told of what the windows do (ShellWatch.h).
#pragma once

#include "ShellModel.h"
#include "TaskbarCall.h"

#include <windows.h>
#include <shobjidl.h>

#include <array>
#include <optional>
#include <vector>

// THUMBBUTTON records are compared byte for byte, in the layout of the code's width.
static_assert(sizeof(THUMBBUTTON) == (sizeof(void*) == 4 ? 540 : 552));

// The one record of a call every stand-in keeps (tests/shell/TaskbarCall.h).
using shell::MethodName;
using shell::TaskbarCall;
using shell::TaskbarMethod;

class WineTaskbarRecorder final : public ITaskbarList3 {
  public:
    // Forgets the log, the scripted results, the reference counts and the shell's buttons.
    void Reset();
    // What the method returns from now on, in place of the shell's answer. A success still
    // changes what the button shows; a failure changes nothing.
    void SetResult(TaskbarMethod method, HRESULT result) {
        results_[static_cast<size_t>(method)] = result;
    }
    // The `occurrence`-th call of `method` from now on answers E_FAIL.
    void FailOn(TaskbarMethod method, int occurrence) {
        failing_ = method;
        failIn_ = occurrence;
    }

    // The taskbar's buttons as the shell keeps them: what the calls are answered from, and what
    // tests read back. Its NoButton mode and elevation are the test's to set.
    shell::Model& Shell() { return shell_; }

    const std::vector<TaskbarCall>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    // References handed out and not given back; negative after a release too many.
    LONG References() const { return addRefs_ - releases_; }
    LONG AddRefs() const { return addRefs_; }
    LONG Releases() const { return releases_; }
    // Objects handed out by the class factory.
    LONG Creations() const { return creations_; }
    void CountCreation() { ++creations_; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE HrInit() override;
    HRESULT STDMETHODCALLTYPE AddTab(HWND hwnd) override;
    HRESULT STDMETHODCALLTYPE DeleteTab(HWND hwnd) override;
    HRESULT STDMETHODCALLTYPE ActivateTab(HWND hwnd) override;
    HRESULT STDMETHODCALLTYPE SetActiveAlt(HWND hwnd) override;
    HRESULT STDMETHODCALLTYPE MarkFullscreenWindow(HWND hwnd, BOOL fullscreen) override;
    HRESULT STDMETHODCALLTYPE SetProgressValue(HWND hwnd, ULONGLONG completed,
                                               ULONGLONG total) override;
    HRESULT STDMETHODCALLTYPE SetProgressState(HWND hwnd, TBPFLAG flags) override;
    HRESULT STDMETHODCALLTYPE RegisterTab(HWND tab, HWND mdi) override;
    HRESULT STDMETHODCALLTYPE UnregisterTab(HWND tab) override;
    HRESULT STDMETHODCALLTYPE SetTabOrder(HWND tab, HWND insertBefore) override;
    HRESULT STDMETHODCALLTYPE SetTabActive(HWND tab, HWND mdi, DWORD reserved) override;
    HRESULT STDMETHODCALLTYPE ThumbBarAddButtons(HWND hwnd, UINT count,
                                                 THUMBBUTTON* buttons) override;
    HRESULT STDMETHODCALLTYPE ThumbBarUpdateButtons(HWND hwnd, UINT count,
                                                    THUMBBUTTON* buttons) override;
    HRESULT STDMETHODCALLTYPE ThumbBarSetImageList(HWND hwnd, HIMAGELIST images) override;
    HRESULT STDMETHODCALLTYPE SetOverlayIcon(HWND hwnd, HICON icon, LPCWSTR description) override;
    HRESULT STDMETHODCALLTYPE SetThumbnailTooltip(HWND hwnd, LPCWSTR tip) override;
    HRESULT STDMETHODCALLTYPE SetThumbnailClip(HWND hwnd, RECT* clip) override;

  private:
    // Records the call and answers it: a scripted result first, else what `shell` answers. The
    // shell is asked unless the scripted result is a failure.
    template <typename Answer> HRESULT Record(TaskbarCall call, Answer shell);
    HRESULT Record(TaskbarCall call);

    std::vector<TaskbarCall> calls_;
    std::array<std::optional<HRESULT>, static_cast<size_t>(TaskbarMethod::Count)> results_ = {};
    shell::Model shell_;
    LONG addRefs_ = 0;
    LONG releases_ = 0;
    LONG creations_ = 0;
    TaskbarMethod failing_ = TaskbarMethod::Count;
    int failIn_ = 0;
};

// The one recorder of the process. Never destroyed: a DLL still loaded at process exit releases
// it from its unload notification, after the exe's own teardown may have run.
WineTaskbarRecorder& Recorder();

// Puts the recorder's class factory in place of the shell's taskbar list for this apartment.
class RecorderRegistration {
  public:
    RecorderRegistration();
    ~RecorderRegistration();
    RecorderRegistration(const RecorderRegistration&) = delete;
    RecorderRegistration& operator=(const RecorderRegistration&) = delete;

    HRESULT Result() const { return result_; }

  private:
    DWORD cookie_ = 0;
    HRESULT result_ = E_FAIL;
};
