// The recorder's calls in the shared cases' text form, compared with a table, bytes and all.
#include "CallCheck.h"

#include "Utf8.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <sstream>

namespace {

// Each test compares with the start of the next field, so padding is reported under the field
// before it. In a 64-bit build bytes 12 to 15 lie between iBitmap and hIcon and count as iBitmap;
// padding at the end counts as dwFlags.
const char* ButtonField(size_t offset) {
    if (offset < offsetof(THUMBBUTTON, iId)) {
        return "dwMask";
    }
    if (offset < offsetof(THUMBBUTTON, iBitmap)) {
        return "iId";
    }
    if (offset < offsetof(THUMBBUTTON, hIcon)) {
        return "iBitmap";
    }
    if (offset < offsetof(THUMBBUTTON, szTip)) {
        return "hIcon";
    }
    if (offset < offsetof(THUMBBUTTON, dwFlags)) {
        return "szTip";
    }
    return "dwFlags";
}

// The first differing byte of the button arrays, as "button i, byte n (field)"; empty if equal.
std::string ButtonDifference(const std::vector<THUMBBUTTON>& expected,
                             const std::vector<THUMBBUTTON>& actual) {
    // The count is checked first, so the loop below can index both arrays with the same i.
    if (expected.size() != actual.size()) {
        return std::to_string(expected.size()) + " buttons expected, " +
               std::to_string(actual.size()) + " recorded";
    }
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto* want = reinterpret_cast<const unsigned char*>(&expected[i]);
        const auto* got = reinterpret_cast<const unsigned char*>(&actual[i]);
        // All the bytes of the record count, including padding and the characters after the tip's
        // terminator, so an expected record has to be zeroed before it is filled in.
        for (size_t offset = 0; offset < sizeof(THUMBBUTTON); ++offset) {
            if (want[offset] != got[offset]) {
                return "button " + std::to_string(i) + " differs first at byte " +
                       std::to_string(offset) + " (" + ButtonField(offset) + ")";
            }
        }
    }
    return {};
}

// The records are compared only where the row gives them; its text has their count.
std::string RecordDifference(const ExpectedCall& expected, const TaskbarCall& actual) {
    // An empty result means no difference, so a row without records matches whatever buttons were
    // recorded.
    return expected.buttons.empty() ? std::string()
                                    : ButtonDifference(expected.buttons, actual.buttons);
}

} // namespace

::testing::AssertionResult CallsMatch(const std::vector<TaskbarCall>& actual,
                                      std::span<const ExpectedCall> expected,
                                      const cases::Roles& roles) {
    std::vector<std::string> right;
    for (const TaskbarCall& call : actual) {
        right.push_back(roles.Describe(call));
    }
    size_t first = 0;
    while (first < expected.size() && first < actual.size() &&
           expected[first].text == right[first] &&
           RecordDifference(expected[first], actual[first]).empty()) {
        ++first;
    }
    if (first == expected.size() && first == actual.size()) {
        return ::testing::AssertionSuccess();
    }

    std::vector<std::string> left;
    size_t width = std::strlen("expected");
    for (const ExpectedCall& row : expected) {
        left.push_back(row.text);
        width = std::max(width, left.back().size());
    }
    std::ostringstream out;
    out << "calls differ first at index " << first << " (" << expected.size() << " expected, "
        << actual.size() << " recorded)\n";
    auto line = [&](const std::string& mark, const std::string& index, const std::string& a,
                    const std::string& b) {
        out << mark << ' ' << index << std::string(4 - std::min<size_t>(index.size(), 3), ' ') << a
            << std::string(width + 2 - a.size(), ' ') << b << '\n';
    };
    line(" ", "#", "expected", "recorded");
    for (size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        line(i == first ? ">" : " ", std::to_string(i), i < left.size() ? left[i] : "-",
             i < right.size() ? right[i] : "-");
    }
    if (first < expected.size() && first < actual.size()) {
        const std::string buttons = RecordDifference(expected[first], actual[first]);
        if (!buttons.empty()) {
            out << "at index " << first << ": " << buttons << '\n';
        }
    }
    return ::testing::AssertionFailure() << out.str();
}
