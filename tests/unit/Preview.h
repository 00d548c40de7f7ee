// The preview modes' fixture: the windows they work with, and the library loaded among them.
// The host's application window, the wizard and another source window, two preview windows.
#pragma once

#include "Library.h"

#include <functional>

namespace preview {

const std::string Proc = "<proc>";
const std::string Version = winsim::Call("GetVersionExW", 276);
constexpr UINT_PTR TimerId = 100500;

// 500 by 380 pixels with a frame, so its client area is 484 by 341.
constexpr RECT WizardRect = {100, 50, 600, 430};
constexpr RECT WizardFrame = {8, 31, 8, 8};
constexpr RECT OtherRect = {0, 0, 300, 200};
constexpr RECT PreviewFrame = {4, 20, 4, 4};

} // namespace preview

class PreviewTest : public WinsimTest {
  protected:
    void SetUp() override {
        WinsimTest::SetUp();
        host = winsim::AddWindow({u"TApplication"});
        winsim::PlacementOf(host)->visible = true;
        wizard = AddPlacedWindow(u"TWizardForm", preview::WizardRect, preview::WizardFrame);
        other = AddPlacedWindow(u"TWizardForm", preview::OtherRect, {});
        previewWnd = AddPlacedWindow(u"TForm", {}, preview::PreviewFrame);
        secondPreviewWnd = AddPlacedWindow(u"TForm", {}, preview::PreviewFrame);
        LoadLibrary();
        exports = library.Exports();
    }

    static HWND AddPlacedWindow(std::u16string className, RECT rect, RECT frame) {
        const HWND window = winsim::AddWindow({std::move(className)});
        winsim::Placement& placement = *winsim::PlacementOf(window);
        placement.rect = rect;
        placement.frame = frame;
        placement.visible = true;
        return window;
    }

    // The calls that `action` makes, and only those.
    static std::vector<std::string> CallsOf(const std::function<void()>& action) {
        winsim::ClearCalls();
        action();
        return winsim::Calls();
    }

    static size_t Count(std::string_view prefix) {
        return winsim::CallsStartingWith(prefix).size();
    }

    static std::vector<winsim::Timer> TimersOn(HWND window) {
        std::vector<winsim::Timer> timers;
        for (const winsim::Timer& timer : winsim::Timers()) {
            if (timer.window == window) {
                timers.push_back(timer);
            }
        }
        return timers;
    }

    static std::string Dwmapi() { return winsim::Hex(reinterpret_cast<uintptr_t>(DwmapiHandle())); }
    static HMODULE DwmapiHandle() { return winsim::ModuleHandle(u"dwmapi.dll"); }
    static int DwmapiReferences() { return winsim::ModuleReferences(u"dwmapi.dll"); }

    HWND host = nullptr;
    HWND wizard = nullptr;
    HWND other = nullptr;
    HWND previewWnd = nullptr;
    HWND secondPreviewWnd = nullptr;
    KelviraExports exports;
};
