// winsim's call log, its reset, and the text form of the calls it records.
#include "Internal.h"

#include "Utf8.h"

#include <algorithm>
#include <cstdio>

namespace winsim {

namespace {
// Holds the recorded calls in order, one string each. Log() in Internal.h asks KeepsCallText
// whether to build a call's full text, then passes that or the bare name to Record.
std::vector<std::string> CallLog;
// Empty: every call's text.
std::vector<std::string> KeptTexts;
} // namespace

void Reset() {
    CallLog.clear();
    KeptTexts.clear();
    ResetSystem();
    ResetWindows();
    ResetTaskbar();
    // Has to precede RegisterDwmapi, whose module it would otherwise clear.
    ResetModules();
    RegisterUser32();
    ResetPlacement();
    ResetGdi();
    ResetTimers();
    RegisterDwmapi();
    ResetShell();
    ResetSubclasses();
    RegisterComctl32();
    ResetHooks();
}

void Record(std::string call) {
    CallLog.push_back(std::move(call));
}

// Acts on later calls only; entries already in the log stay as they are.
void KeepCallTexts(std::vector<std::string> names) {
    KeptTexts = std::move(names);
}

bool KeepsCallText(std::string_view name) {
    return KeptTexts.empty() ||
           std::find(KeptTexts.begin(), KeptTexts.end(), name) != KeptTexts.end();
}

const std::vector<std::string>& Calls() {
    return CallLog;
}

// Returns copies. A prefix may match more than one function: "GetWindow" also finds
// "GetWindowRect".
std::vector<std::string> CallsStartingWith(std::string_view prefix) {
    std::vector<std::string> matching;
    for (const std::string& call : CallLog) {
        if (call.starts_with(prefix)) {
            matching.push_back(call);
        }
    }
    return matching;
}

void ClearCalls() {
    CallLog.clear();
    Taskbar().received.clear();
}

std::string Quoted(const char* text) {
    // A null pointer gives null without quotes, so it differs from the string "null".
    return text == nullptr ? "null" : '"' + std::string(text) + '"';
}

std::string Quoted(const WCHAR* text) {
    return text == nullptr ? "null" : '"' + shell::Utf8(text) + '"';
}

std::string Text(const RECT& rect) {
    return shell::RectText(rect);
}

std::string Text(const MARGINS& margins) {
    // Filled in MARGINS' own member order, so cxRightWidth lands in the rectangle's top.
    return Text(RECT{margins.cxLeftWidth, margins.cxRightWidth, margins.cyTopHeight,
                     margins.cyBottomHeight});
}

std::string GuidText(const GUID& guid) {
    // The text takes 38 characters and the terminator.
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  guid.Data1, guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2],
                  guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

} // namespace winsim
