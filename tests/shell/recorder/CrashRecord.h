// The crash line of the end-to-end records, shared by the recording taskbar list and the crash
// watch that stands in front of Wine's own.
#pragma once

// From now on an access violation, illegal instruction or stack overflow anywhere in the process
// is appended to the record that KELVIRA_TASKBAR_LOG names as "- Crash 0x<code> at <module>"
// ("no module" for code no longer mapped) and ends the process with the exception's code, as
// Windows ends it (shell::EndProcessOnCrash); so is any other exception that nothing handles.
// Pins the calling module: the handler must stay
// after COM has let go of it, and crashes at the host's exit come after that.
void RecordCrashes();
