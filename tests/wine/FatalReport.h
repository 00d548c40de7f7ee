// The DLL's fatal report as a child process shows it.
#pragma once

#include "ChildProcess.h"

#include <windows.h>

#include <string>

// Waits for the child's "Error" box and checks it: "Runtime error 229 at XXXXXXXX", one OK
// button, no icon, the location inside Kelvira.dll's code. Closes the box and returns the
// location, or an empty text after a failure.
std::string ExpectFatalReport(ChildProcess& child);

// A module mapped into another process: where it lies, and whether an address is in its code.
class RemoteModule {
  public:
    RemoteModule(HANDLE process, const wchar_t* baseName);

    bool Found() const { return base_ != 0; }
    bool InCode(UINT_PTR address) const;

  private:
    bool Read(UINT_PTR address, void* buffer, size_t size) const;

    HANDLE process_;
    UINT_PTR base_ = 0;
};
