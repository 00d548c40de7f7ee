// The record the installers' recorder writes, and how its lines name what a call passes: windows
// by class, icons by size and look, so that records compare across runs.
#pragma once

#include "TaskbarCall.h"

#include <windows.h>

#include <cstdlib>
#include <string>
#include <utility>

namespace recorder {

// An environment variable of the process; empty when it is not set, or too long.
std::wstring Environment(const wchar_t* name);
std::string Utf8(const wchar_t* text);
// Appends one line to the file KELVIRA_TASKBAR_LOG names.
void Record(const std::string& line);
// The file name of the module that `address` lies in; "?" for none.
std::string ModuleOf(const void* address);
// A window by its class name; "0" for none.
std::string Window(HWND window);
std::string Quoted(const wchar_t* text);
// An icon a call hands over, remembered under that name for the buttons that show it.
std::string Icon(HICON icon);
// An icon a button shows, named as the call that gave it named it.
std::string ShownIcon(HICON icon);
using shell::Number;
// The fatal report's message box that follows on this thread is recorded and closed.
void ExpectMessageBox();

// "<module>!<operation>#<n>", as an environment variable gives it: the n-th call of that operation
// from that module, every one when no n is given.
class CallChoice {
  public:
    CallChoice(std::string text, unsigned long fallback) : call_(std::move(text)), nth_(fallback) {
        const size_t hash = call_.find('#');
        if (hash != std::string::npos) {
            nth_ = std::strtoul(call_.c_str() + hash + 1, nullptr, 10);
            call_.resize(hash);
        }
    }
    CallChoice(const wchar_t* variable, unsigned long fallback)
        : CallChoice(Utf8(Environment(variable).c_str()), fallback) {}

    // Whether this call is a chosen one; counts the calls it names.
    bool Matches(const std::string& call) {
        if (call_.empty() || _stricmp(call_.c_str(), call.c_str()) != 0) {
            return false;
        }
        return nth_ == 0 || ++matches_ == nth_;
    }

  private:
    std::string call_;
    unsigned long nth_ = 0;
    unsigned long matches_ = 0;
};

} // namespace recorder
