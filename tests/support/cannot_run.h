// cannot_run.h - what a test does when this machine lacks what it needs (a
// tool, root, a mount namespace): skipped on a developer's machine, failed
// under CI=true, where every test must run.  The end-to-end harness applies
// the same rule (tests/e2e/harness.py, main).
#ifndef CORVANE_TESTS_SUPPORT_CANNOT_RUN_H
#define CORVANE_TESTS_SUPPORT_CANNOT_RUN_H

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>

namespace test_support {

// CI set to "true", "1" or "yes", in any case.
inline bool EveryTestMustRun() {
    const char* ci = std::getenv("CI");
    std::string value = ci ? ci : "";
    for (char& c : value) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return value == "true" || value == "1" || value == "yes";
}

}  // namespace test_support

// Use as GTEST_SKIP: `CANNOT_RUN_HERE() << "promtool is not installed";`.  It
// returns from the function it is written in, so in a fixture it belongs in
// SetUp or the test body, not in a helper the body goes on after.
#define CANNOT_RUN_HERE()                                                                          \
    return ::testing::internal::AssertHelper(                                                      \
               ::test_support::EveryTestMustRun() ? ::testing::TestPartResult::kFatalFailure       \
                                                  : ::testing::TestPartResult::kSkip,              \
               __FILE__, __LINE__,                                                                 \
               ::test_support::EveryTestMustRun() ? "cannot run here, and CI=true runs every test" \
                                                  : "Skipped") = ::testing::Message()

#endif  // CORVANE_TESTS_SUPPORT_CANNOT_RUN_H
