// What only the real platform shows of the status exports: long texts, converted by the system.
// Their sequences are shared cases (SharedCasesTests.cpp).
#include "Harness.h"

namespace {

// A tooltip is converted by the system only as far as it is kept, and arrives so, cut after 259
// units, whatever the length.
TEST_F(WineTest, LongTooltipsArriveAsKept) {
    const auto tooltip = Dll().SetTaskBarToolTip;
    ASSERT_NE(tooltip, nullptr);
    for (size_t length : {259u, 260u, 261u, 5000u}) {
        SCOPED_TRACE("length " + std::to_string(length));
        std::string text;
        std::wstring expected;
        for (size_t i = 0; i < length; ++i) {
            text += "ab\xE9z"[i % 4];
            if (i < 259) {
                expected += L"ab\u00E9z"[i % 4];
            }
        }
        Recorder().ClearCalls();
        tooltip(nullptr, text.c_str());
        ASSERT_EQ(Recorder().Calls().size(), 1u);
        EXPECT_EQ(Recorder().Calls()[0].text, expected);
    }
}

} // namespace
