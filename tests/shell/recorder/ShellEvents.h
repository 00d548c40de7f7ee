// What the environment has the shell do around a call of `call`, "<module>!<operation>": fail
// it, be busy, run the message loop inside it, restart, change the display's scale, end.
#pragma once

#include <string>

namespace recorder {

// Before the shell answers.
bool Failing(const std::string& call);
void BusyFrom(const std::string& call);
void PumpFrom(const std::string& call);
std::string& CallAnswered();
// After it answered.
void RestartAfter(const std::string& call);
void ChangeDisplayAfter(const std::string& call);
void EndExplorerAfter(const std::string& call);
void CountCallWhileGone();

} // namespace recorder
