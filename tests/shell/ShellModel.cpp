// The shell model's answers: which window has a button, and what each call does to it.
#include "ShellModel.h"

#include <algorithm>

namespace shell {

namespace {

constexpr HRESULT NotImplemented = static_cast<HRESULT>(0x80004001L);  // E_NOTIMPL
constexpr HRESULT InvalidArgument = static_cast<HRESULT>(0x80070057L); // E_INVALIDARG
// HRESULT_FROM_WIN32 of ERROR_TIMEOUT and of ERROR_INVALID_WINDOW_HANDLE.
constexpr HRESULT Timeout = static_cast<HRESULT>(0x800705B4L);
constexpr HRESULT NoExplorer = static_cast<HRESULT>(0x80070578L);

// Stops at the first null unit or at the limit, whichever comes first, so a full szTip array
// without a terminator is not read past its end. The text itself must not be null.
std::u16string Copy(const WCHAR* text, size_t limit = SIZE_MAX) {
    std::u16string out;
    for (size_t i = 0; i < limit && text[i] != 0; ++i) {
        out += static_cast<char16_t>(text[i]);
    }
    return out;
}

// The fields of a record that its mask names.
void TakeMasked(ToolbarButton& item, const THUMBBUTTON& record) {
    // A field the mask leaves out keeps its value: an update with THB_FLAGS alone changes the
    // flags and leaves icon and tip.
    if (record.dwMask & THB_ICON) {
        item.icon = record.hIcon;
    }
    if (record.dwMask & THB_TOOLTIP) {
        item.tip = Copy(record.szTip, std::size(record.szTip));
    }
    if (record.dwMask & THB_FLAGS) {
        item.flags = static_cast<DWORD>(record.dwFlags);
    }
}

Button Fresh(HWND window) {
    Button button;
    button.window = window;
    return button;
}

} // namespace

// The tool window test wins over appWindow: a shown tool window with WS_EX_APPWINDOW still has no
// button.
bool QualifiesForButton(const WindowFacts& window) {
    return window.shown && !window.child && !window.toolWindow &&
           (!window.owned || window.appWindow);
}

// The pointer leads into the vector, so it holds only until a button is added or removed.
Button* Model::Find(HWND window) {
    for (Button& button : buttons_) {
        if (button.window == window) {
            return &button;
        }
    }
    return nullptr;
}

const Button* Model::ButtonOf(HWND window) const {
    return const_cast<Model*>(this)->Find(window);
}

HRESULT Model::Missing() const {
    return noButton == NoButton::Refuse ? NotImplemented : S_OK;
}

template <typename Apply> HRESULT Model::Answer(HWND window, Apply apply) {
    if (pump) {
        pump();
    }
    if (!running_) {
        return NoExplorer;
    }
    if (busyCalls > 0) {
        --busyCalls;
        return Timeout;
    }
    Button* button = Find(window);
    return button == nullptr ? Missing() : apply(*button);
}

bool Model::Shown(HWND window, bool qualifies) {
    if (!running_) {
        if (qualifies && std::find(awaiting_.begin(), awaiting_.end(), window) == awaiting_.end()) {
            awaiting_.push_back(window);
        }
        return false;
    }
    if (!qualifies || Find(window) != nullptr) {
        return false;
    }
    if (slow) {
        if (std::find(promised_.begin(), promised_.end(), window) == promised_.end()) {
            promised_.push_back(window);
        }
        return false;
    }
    buttons_.push_back(Fresh(window));
    return true;
}

// Makes the button at once even in the slow model, and returns nothing because no message is to be
// posted.
void Model::Existing(HWND window) {
    if (Find(window) == nullptr) {
        buttons_.push_back(Fresh(window));
    }
}

void Model::Hidden(HWND window) {
    std::erase_if(buttons_, [&](const Button& button) { return button.window == window; });
    std::erase(promised_, window);
    std::erase(awaiting_, window);
}

void Model::ExplorerGone() {
    if (running_) {
        for (const Button& button : buttons_) {
            awaiting_.push_back(button.window);
        }
        for (const HWND window : promised_) {
            awaiting_.push_back(window);
        }
    }
    running_ = false;
    buttons_.clear();
    promised_.clear();
}

void Model::Destroyed(HWND window) {
    Hidden(window);
    // Windows can give a destroyed window's handle to a new one, which must not inherit the old
    // filter.
    std::erase_if(windowFilter_, [&](const auto& entry) { return entry.first == window; });
}

std::vector<HWND> Model::Restart() {
    std::vector<HWND> windows;
    if (!running_) {
        running_ = true;
        for (const HWND window : awaiting_) {
            buttons_.push_back(Fresh(window));
        }
        awaiting_.clear();
    }
    for (Button& button : buttons_) {
        button = Fresh(button.window);
        windows.push_back(button.window);
    }
    if (slow) {
        buttons_.clear();
        promised_.insert(promised_.end(), windows.begin(), windows.end());
        return {};
    }
    return windows;
}

void Model::AllowForWindow(HWND window, UINT message) {
    windowFilter_.emplace_back(window, message);
}

void Model::AllowForProcess(UINT message) {
    processFilter_.push_back(message);
}

bool Model::Reaches(HWND window, UINT message) const {
    if (!elevated) {
        return true;
    }
    return std::find(processFilter_.begin(), processFilter_.end(), message) !=
               processFilter_.end() ||
           std::find(windowFilter_.begin(), windowFilter_.end(), std::pair{window, message}) !=
               windowFilter_.end();
}

HRESULT Model::SetProgressValue(HWND window, ULONGLONG completed, ULONGLONG total) {
    return Answer(window, [&](Button& button) {
        button.completed = completed;
        button.total = total;
        if (button.state != TBPF_ERROR && button.state != TBPF_PAUSED) {
            button.state = TBPF_NORMAL;
        }
        return S_OK;
    });
}

HRESULT Model::SetProgressState(HWND window, DWORD state) {
    return Answer(window, [&](Button& button) {
        button.state = state;
        return S_OK;
    });
}

HRESULT Model::ThumbBarAddButtons(HWND window, UINT count, const THUMBBUTTON* buttons) {
    const std::vector<THUMBBUTTON> records(buttons, buttons + count);
    return Answer(window, [&](Button& button) {
        if (button.hasToolbar) {
            return InvalidArgument;
        }
        button.hasToolbar = true;
        for (const THUMBBUTTON& record : records) {
            // Fields the mask leaves out are ignored: no icon, no tip, enabled (THBF_ENABLED is 0).
            ToolbarButton item{record.iId, nullptr, {}, THBF_ENABLED};
            TakeMasked(item, record);
            button.toolbar.push_back(item);
        }
        return S_OK;
    });
}

HRESULT Model::ThumbBarUpdateButtons(HWND window, UINT count, const THUMBBUTTON* buttons) {
    const std::vector<THUMBBUTTON> records(buttons, buttons + count);
    return Answer(window, [&](Button& button) {
        for (const THUMBBUTTON& record : records) {
            for (ToolbarButton& item : button.toolbar) {
                if (item.id == record.iId) {
                    TakeMasked(item, record);
                }
            }
        }
        return S_OK;
    });
}

HRESULT Model::SetOverlayIcon(HWND window, HICON icon, const WCHAR* description) {
    const bool described = description != nullptr;
    const std::u16string text = described ? Copy(description) : std::u16string();
    return Answer(window, [&](Button& button) {
        button.overlay = icon;
        button.hasDescription = described;
        button.description = text;
        return S_OK;
    });
}

HRESULT Model::SetThumbnailTooltip(HWND window, const WCHAR* tip) {
    const std::u16string text = tip != nullptr ? Copy(tip) : std::u16string();
    return Answer(window, [&](Button& button) {
        button.hasTip = true;
        button.tip = text;
        return S_OK;
    });
}

} // namespace shell
