// KelviraWineTests.exe: the gtest run, or with --child=NAME one child scenario.
#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include <cstring>
#include <string>

int main(int argc, char** argv) {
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
