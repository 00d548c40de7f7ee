// KelviraWineTests.exe: the gtest run, or with --child=NAME one child scenario.
#include "ChildProcess.h"

#include "Win32Shell.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void PrintCrash(DWORD code, const char* module) {
    std::fprintf(stderr, "crash: exception 0x%08lX at %s\n", static_cast<unsigned long>(code),
                 module);
    std::fflush(stderr);
}

} // namespace

int main(int argc, char** argv) {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    // An access violation, illegal instruction or stack overflow ends this process, or the
    // child, with a line naming code and module, the same as Windows would end it: Wine ignores
    // one in a window procedure that a sent message, a hook or a nested dispatch reached (the
    // library's code left in a window after its unload, say), and the run would pass. The
    // children's exit codes are checked; the gtest run's fails the test command.
    shell::EndProcessOnCrash(PrintCrash);
    // The host has COM initialised on the thread that loads the DLL; so do we.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    constexpr const char ChildFlag[] = "--child=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], ChildFlag, sizeof ChildFlag - 1) == 0) {
            return RunChildScenario(argv[i] + sizeof ChildFlag - 1);
        }
    }
    StartFatalReportWatchdog();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
