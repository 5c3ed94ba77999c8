// The entry point of every GoogleTest program here: GoogleTest's own run, except that a run
// whose filter chooses no test fails, and so does a filter with a pattern that names no
// test. A test renamed, or a kernel no longer built, then fails the run that chose it by its
// old name, where GoogleTest alone would pass having run nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Whether the name matches the pattern as GoogleTest's filter reads it: '*' stands for any
// run of characters, '?' for any one character.
bool matches(std::string_view pattern, std::string_view name) {
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t star = std::string_view::npos;  // the last '*' met, to go back to
    std::size_t resumed = 0;                    // where in the name that '*' now ends
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resumed = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++resumed;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

// The patterns of a filter, positive and negative alike: "POSITIVE[-NEGATIVE]", each side
// patterns joined by ':'; no positive pattern stands for '*'.
std::vector<std::string> patterns_of(const std::string& filter) {
    const std::size_t dash = filter.find('-');
    std::string positive = filter.substr(0, dash);
    if (positive.empty()) {
        positive = "*";
    }
    const std::string negative = dash == std::string::npos ? "" : filter.substr(dash + 1);
    std::vector<std::string> patterns;
    for (const std::string& side : {positive, negative}) {
        std::size_t start = 0;
        while (start <= side.size()) {
            const std::size_t end = std::min(side.find(':', start), side.size());
            if (end > start) {
                patterns.push_back(side.substr(start, end - start));
            }
            start = end + 1;
        }
    }
    return patterns;
}

// Every test's full name, Suite.Test, as the filter reads it.
std::vector<std::string> test_names() {
    std::vector<std::string> names;
    const testing::UnitTest& tests = *testing::UnitTest::GetInstance();
    for (int s = 0; s < tests.total_test_suite_count(); ++s) {
        const testing::TestSuite& suite = *tests.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            names.push_back(std::string(suite.name()) + "." + suite.GetTestInfo(t)->name());
        }
    }
    return names;
}

// The filter's patterns that name no test, each reported; true if there is none.
bool every_pattern_names_a_test() {
    const std::vector<std::string> names = test_names();
    bool named = true;
    for (const std::string& pattern : patterns_of(GTEST_FLAG_GET(filter))) {
        bool found = false;
        for (const std::string& name : names) {
            found = found || matches(pattern, name);
        }
        if (!found) {
            std::printf("[  FAILED  ] the test filter's pattern '%s' names no test\n",
                        pattern.c_str());
            named = false;
        }
    }
    return named;
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    if (!every_pattern_names_a_test()) {
        return 1;
    }
    const int result = RUN_ALL_TESTS();
    if (testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
        std::printf("[  FAILED  ] no test ran: the filter chose none\n");
        return 1;
    }
    return result;
}
