// A failed HrInit at load, in a child process: the fatal report, then a failed load after which
// the process goes on with every reference given back. The fatal report of a failed call of an
// export is a shared case (SharedCasesTests.cpp).
#include "ChildProcess.h"
#include "Harness.h"
#include "FatalReport.h"

#include <cstdio>

namespace {

int Fail(const char* what) {
    std::fprintf(stderr, "child: %s\n", what);
    return 1;
}

int LoadFailure() {
    KelviraLibrary library;
    if (library.Load()) {
        return Fail("LoadLibraryW succeeded although HrInit failed");
    }
    int result = 0;
    if (KelviraLoaded()) {
        result = Fail("Kelvira.dll stayed mapped after its load failed");
    }
    if (Recorder().Creations() != 1) {
        result = Fail("the object was not made exactly once");
    }
    if (Recorder().References() != 0) {
        std::fprintf(stderr, "child: %ld references still held (%ld AddRef, %ld Release)\n",
                     Recorder().References(), Recorder().AddRefs(), Recorder().Releases());
        result = 1;
    }
    const auto& calls = Recorder().Calls();
    if (calls.size() != 1 || calls[0].method != TaskbarMethod::HrInit) {
        result = Fail("the load made taskbar-list calls other than the one HrInit");
    }
    return result;
}

// Child: HrInit fails; returns 0 when the load failed cleanly.
int ProvokeLoadFailure(const std::string&) {
    RecorderRegistration registration;
    if (FAILED(registration.Result())) {
        return Fail("CoRegisterClassObject failed");
    }
    TopLevelWindow host(L"TApplication");
    Recorder().SetResult(TaskbarMethod::HrInit, E_FAIL);
    return LoadFailure();
}
const ChildScenario LoadFailureScenario("hrinit-fails", ProvokeLoadFailure);

TEST(FatalReport, FailedHrInitShowsTheBoxThenFailsTheLoad) {
    ChildProcess child("hrinit-fails");
    ASSERT_TRUE(child.Started()) << "CreateProcessW failed, error " << GetLastError();
    EXPECT_FALSE(ExpectFatalReport(child).empty());
    EXPECT_EQ(child.WaitForExit(ChildTimeoutMs), 0u);
}

} // namespace
