// KelviraWineTests.exe: the gtest run, or with --child=NAME one child scenario.
#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr UINT CrashExitCode = 3;

// A crash ends the process at once with a line saying where; Wine would otherwise start its
// debugger, whose dialog waits forever under Xvfb.
LONG WINAPI ReportCrash(EXCEPTION_POINTERS* exception) {
    std::fprintf(stderr, "crash: exception 0x%08lX at %p\n",
                 exception->ExceptionRecord->ExceptionCode,
                 exception->ExceptionRecord->ExceptionAddress);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), CrashExitCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

} // namespace

int main(int argc, char** argv) {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(ReportCrash);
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
