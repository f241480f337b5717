// How a shared child's cases ended, as the running test reads them from the
// child's XML report: a case counts as passed only where the report says so.
#include "support/XvfbCases.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using xvfbrun::CaseEnd;

// A report of the shape gtest writes, with these cases in it.
std::string Report(const std::string& cases)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites tests=\"3\" name=\"AllTests\">\n"
           "  <testsuite name=\"Kid\" tests=\"3\">\n" +
           cases + "  </testsuite>\n</testsuites>\n";
}

const std::string kPassed = "    <testcase name=\"Passes\" file=\"a.cpp\" line=\"1\" status=\"run\" "
                            "result=\"completed\" time=\"0.1\" classname=\"Kid\" />\n";
const std::string kFailed = "    <testcase name=\"Fails\" file=\"a.cpp\" line=\"2\" status=\"run\" "
                            "result=\"completed\" time=\"0.1\" classname=\"Kid\">\n"
                            "      <failure message=\"a.cpp:3&#x0A;Expected: true\" type=\"\"><![CDATA[a.cpp:3\n"
                            "Expected: true]]></failure>\n    </testcase>\n";
const std::string kSkipped = "    <testcase name=\"Skips\" file=\"a.cpp\" line=\"4\" status=\"run\" "
                             "result=\"skipped\" time=\"0\" classname=\"Kid\">\n"
                             "      <skipped message=\"a.cpp:5&#x0A;no tool\"><![CDATA[a.cpp:5\nno tool]]></skipped>\n"
                             "    </testcase>\n";
// A case of the same name in another suite, which failed.
const std::string kOtherSuite = "    <testcase name=\"Passes\" file=\"b.cpp\" line=\"1\" status=\"run\" "
                                "result=\"completed\" time=\"0.1\" classname=\"Other\">\n"
                                "      <failure message=\"b\" type=\"\"><![CDATA[b]]></failure>\n    </testcase>\n";

TEST(XvfbCases, EachCaseEndsAsTheChildsReportSays)
{
    const std::string all = Report(kPassed + kFailed + kSkipped);
    const struct {
        const char* what;
        std::string report;
        const char* name;
        CaseEnd end;
    } cases[] = {
        {"passed", all, "Passes", CaseEnd::kPassed},
        {"failed", all, "Fails", CaseEnd::kFailed},
        {"skipped", all, "Skips", CaseEnd::kSkipped},
        {"not in the report", all, "Missing", CaseEnd::kMissing},
        {"a name that only starts the same", all, "Pass", CaseEnd::kMissing},
        {"no report at all", "", "Passes", CaseEnd::kMissing},
        {"cut short", Report(kPassed).substr(0, 160), "Passes", CaseEnd::kMissing},
        {"only another suite's", Report(kOtherSuite), "Passes", CaseEnd::kMissing},
        {"another suite's first", Report(kOtherSuite + kPassed), "Passes", CaseEnd::kPassed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(xvfbrun::CaseEndIn(c.report, "Kid", c.name), c.end) << c.what;
}

} // namespace
