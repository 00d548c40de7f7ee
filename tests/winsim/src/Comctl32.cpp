// The common controls' window subclassing, found by ordinal in "comctl32.dll".
//
// As documented: a window's subclass procedures run newest first, each passing the message on
// with DefSubclassProc, the last one to the window's procedure as it was before the first
// subclass; SetWindowSubclass with a procedure and id already in place changes its data. The
// subclassing itself lives in one procedure put in the window's place. When the last subclass
// goes, that procedure is taken out again only if it is still the window's own: a procedure
// someone put in place later keeps calling it, and it then passes every message straight on.
// A call of it after its window's last subclass went and it was taken out, through an address
// saved before, finds nothing to pass the message to and answers 0: what Wine's comctl32 does
// (seen in the Wine tests). A window of another thread cannot be subclassed ("You cannot use the
// subclassing helper functions to subclass a window across threads", the documentation of
// SetWindowSubclass): winsim's windows of another process are such windows.
#include "Internal.h"

#include <commctrl.h>

using namespace winsim;

namespace {

struct Subclass {
    SUBCLASSPROC proc;
    UINT_PTR id;
    DWORD_PTR data;
};

struct Subclassed {
    WNDPROC original = nullptr;
    std::vector<Subclass> chain;
    // The chain positions of the calls under way, innermost last.
    std::vector<size_t> calling;
    // Taken out while a call was under way: forgotten once the last of them returns.
    bool gone = false;
};

std::map<HWND, Subclassed> Windows;

LRESULT CallFrom(HWND window, Subclassed& state, size_t next, UINT message, WPARAM wParam,
                 LPARAM lParam) {
    if (next == 0 || next > state.chain.size()) {
        return state.original == nullptr ? 0 : state.original(window, message, wParam, lParam);
    }
    const Subclass subclass = state.chain[next - 1];
    state.calling.push_back(next - 1);
    const LRESULT result =
        subclass.proc(window, message, wParam, lParam, subclass.id, subclass.data);
    state.calling.pop_back();
    if (state.gone && state.calling.empty()) {
        Windows.erase(window);
    }
    return result;
}

LRESULT CALLBACK SubclassMaster(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto found = Windows.find(window);
    if (found == Windows.end()) {
        return 0;
    }
    return CallFrom(window, found->second, found->second.chain.size(), message, wParam, lParam);
}

} // namespace

BOOL WINAPI SetWindowSubclass(HWND handle, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR data) {
    Log("SetWindowSubclass", handle, proc, id, data);
    Window* window = FindWindow(handle);
    if (window == nullptr || proc == nullptr || window->processId != CurrentProcessId ||
        Failing("SetWindowSubclass")) {
        return FALSE;
    }
    // The subclassing data is the window's from the first subclass on; only then is the window's
    // procedure replaced (the data is a window property in comctl32, kept as long as someone
    // else's procedure may still call the one it put in place).
    const auto [found, fresh] = Windows.try_emplace(handle);
    Subclassed& state = found->second;
    for (Subclass& subclass : state.chain) {
        if (subclass.proc == proc && subclass.id == id) {
            subclass.data = data;
            return TRUE;
        }
    }
    if (fresh) {
        state.original = window->proc;
        window->proc = SubclassMaster;
    }
    state.chain.push_back({proc, id, data});
    return TRUE;
}

BOOL WINAPI RemoveWindowSubclass(HWND handle, SUBCLASSPROC proc, UINT_PTR id) {
    Log("RemoveWindowSubclass", handle, proc, id);
    const auto found = Windows.find(handle);
    if (found == Windows.end()) {
        return FALSE;
    }
    Subclassed& state = found->second;
    const auto removed = std::erase_if(state.chain, [&](const Subclass& subclass) {
        return subclass.proc == proc && subclass.id == id;
    });
    Window* window = FindWindow(handle);
    if (state.chain.empty() && window != nullptr && window->proc == SubclassMaster) {
        window->proc = state.original;
        if (state.calling.empty()) {
            Windows.erase(found);
        } else {
            state.gone = true;
        }
    }
    return removed != 0;
}

LRESULT WINAPI DefSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Log("DefSubclassProc", window, Hex(message));
    Subclassed& state = Windows[window];
    const size_t current = state.calling.empty() ? 0 : state.calling.back();
    return CallFrom(window, state, current, message, wParam, lParam);
}

namespace winsim {

void ResetSubclasses() {
    Windows.clear();
}

void RegisterComctl32() {
    AddModule(u"comctl32.dll", {{"#410", AsFarProc(&SetWindowSubclass)},
                                {"#412", AsFarProc(&RemoveWindowSubclass)},
                                {"#413", AsFarProc(&DefSubclassProc)}});
}

std::vector<void*> ProceduresFrom(HWND handle, void* procedure) {
    std::vector<void*> procedures = {procedure};
    const auto found = Windows.find(handle);
    if (procedure == reinterpret_cast<void*>(&SubclassMaster) && found != Windows.end()) {
        for (const Subclass& subclass : found->second.chain) {
            procedures.push_back(reinterpret_cast<void*>(subclass.proc));
        }
        procedures.push_back(reinterpret_cast<void*>(found->second.original));
    }
    return procedures;
}

} // namespace winsim
