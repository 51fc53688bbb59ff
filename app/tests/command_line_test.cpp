// The command line and the metrics export folder it picks with the store.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace corvane {
namespace {

// Each row gives the arguments, whether ParseCommandLine succeeds, and the metricsDir it leaves.
// The value comes from the next argument or after "=", and a later occurrence replaces an earlier
// one ("/a" then "/b" gives "/b"). "--metrics-dir=" sets an empty string rather than none, an
// unrelated "-style fusion" pair is stepped over, and a longer option name is not taken for this
// one.
TEST(CommandLine, MetricsDirOption) {
    const struct {
        std::vector<std::string> arguments;
        bool ok;
        std::optional<std::string> dir;
    } cases[] = {
        {{}, true, std::nullopt},
        {{"--metrics-dir", "/var/lib/node"}, true, "/var/lib/node"},
        {{"--metrics-dir=/srv/prom"}, true, "/srv/prom"},
        {{"--metrics-dir", "/a", "--metrics-dir=/b"}, true, "/b"},
        {{"--metrics-dir="}, true, ""},
        {{"-style", "fusion", "--metrics-dir", "d"}, true, "d"},
        {{"--metrics-dir"}, false, std::nullopt},
        {{"--metrics-directory", "/x"}, true, std::nullopt},
    };
    for (const auto& c : cases) {
        // Puts the row's arguments into any failure message, since every row runs the same
        // assertions.
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        CommandLine line;
        std::string error;
        EXPECT_EQ(ParseCommandLine(c.arguments, &line, &error), c.ok);
        EXPECT_EQ(line.metricsDir, c.dir);
        // Success and an empty error text must go together; a failure's text is printed with the
        // assertion.
        EXPECT_EQ(error.empty(), c.ok) << error;
    }
}

// The order of --report and --json does not matter; --json without --report fails but still leaves
// json set, and "--reports" is not read as --report.
TEST(CommandLine, ReportOptions) {
    const struct {
        std::vector<std::string> arguments;
        bool ok;
        bool report;
        bool json;
    } cases[] = {
        {{}, true, false, false},
        {{"--report"}, true, true, false},
        {{"--report", "--json"}, true, true, true},
        {{"--json", "--report"}, true, true, true},
        {{"--json"}, false, false, true},
        {{"--reports"}, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        CommandLine line;
        std::string error;
        EXPECT_EQ(ParseCommandLine(c.arguments, &line, &error), c.ok);
        EXPECT_EQ(line.report, c.report);
        EXPECT_EQ(line.json, c.json);
        EXPECT_EQ(error.empty(), c.ok) << error;
    }
}

// MetricsFolder takes the option whenever it is present, even when empty, over the stored value. A
// relative folder is joined to the third argument ("out" gives "/home/u/res/out"), trailing
// slashes are dropped while "/" stays, and ".." steps are kept as written.
TEST(CommandLine, OptionWinsOverTheStoreAndRelativeFoldersAreAnchored) {
    const struct {
        std::optional<std::string> option;
        std::optional<std::string> stored;
        std::string folder;
    } cases[] = {
        {std::nullopt, std::nullopt, ""},
        {std::nullopt, "", ""},
        {std::nullopt, "/var/lib/prometheus/node-exporter", "/var/lib/prometheus/node-exporter"},
        {"/run/metrics/", "/var/lib/x", "/run/metrics"},
        {"", "/var/lib/x", ""},
        {"out", std::nullopt, "/home/u/res/out"},
        {std::nullopt, "../out//", "/home/u/res/../out"},
        {"/", std::nullopt, "/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MetricsFolder(c.option, c.stored, "/home/u/res"), c.folder)
            << c.option.value_or("(none)") << " " << c.stored.value_or("(none)");
    }
}

}  // namespace
}  // namespace corvane
