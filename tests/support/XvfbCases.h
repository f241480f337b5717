#pragma once
// Several cases of one scenario in one run of this test executable under one
// X server. What the cases share is started once: the X server, the
// toolkit, and whatever their suite's SetUpTestSuite starts (a client, a page
// server); each case still starts what is its own. Every case passes or
// fails by itself: the running test reads the child's report and names each
// case that failed, was skipped or never ran (a filter that names a case
// the child does not have would otherwise pass unseen).
#include "support/TempDir.h"
#include "support/XvfbRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace xvfbrun {

enum class CaseEnd { kMissing, kPassed, kFailed, kSkipped };

// How the case suite.name ended, from a child's XML report.
inline CaseEnd CaseEndIn(const std::string& report, const std::string& suite, const std::string& name)
{
    const std::string open = "<testcase name=\"" + name + "\"";
    for (size_t at = report.find(open); at != std::string::npos; at = report.find(open, at + 1)) {
        const size_t tagEnd = report.find('>', at);
        if (tagEnd == std::string::npos)
            break;
        const std::string tag = report.substr(at, tagEnd - at);
        if (tag.find(" classname=\"" + suite + "\"") == std::string::npos)
            continue;
        if (tag.find(" result=\"skipped\"") != std::string::npos)
            return CaseEnd::kSkipped;
        if (tag.back() == '/')
            return CaseEnd::kPassed;
        const size_t close = report.find("</testcase>", tagEnd);
        const std::string body = report.substr(tagEnd, close == std::string::npos ? close : close - tagEnd);
        if (body.find("<failure") != std::string::npos)
            return CaseEnd::kFailed;
        return body.find("<skipped") != std::string::npos ? CaseEnd::kSkipped : CaseEnd::kPassed;
    }
    return CaseEnd::kMissing;
}

// The names of the cases of `suite` this executable holds, in the order the
// suite defines them.
inline std::vector<std::string> CasesOf(const std::string& suite)
{
    std::vector<std::string> names;
    const testing::UnitTest& all = *testing::UnitTest::GetInstance();
    for (int i = 0; i < all.total_test_suite_count(); ++i) {
        const testing::TestSuite& s = *all.GetTestSuite(i);
        if (suite == s.name())
            for (int j = 0; j < s.total_test_count(); ++j)
                names.push_back(s.GetTestInfo(j)->name());
    }
    return names;
}

// Runs the cases of `suite` in one child under one X server (c.filter is
// made from them; they run in the order the suite defines them). The child
// must end cleanly and each case must pass; a case that skipped (a tool
// missing outside CI) skips the running test.
inline void RunCasesUnderXvfb(Child c, const std::string& suite, const std::vector<std::string>& cases)
{
    if (cases.empty()) {
        ADD_FAILURE() << suite << " has no cases to run";
        return;
    }
    c.filter.clear();
    for (const std::string& name : cases)
        c.filter += (c.filter.empty() ? "" : ":") + suite + "." + name;
    TempDir reports;
    const std::string report = reports / "cases.xml";
    // The child's report, through the environment the child inherits.
    const char* before = std::getenv("GTEST_OUTPUT");
    const std::string saved = before ? before : "";
    setenv("GTEST_OUTPUT", ("xml:" + report).c_str(), 1);
    const int status = RunSelfUnderXvfb(c);
    if (before)
        setenv("GTEST_OUTPUT", saved.c_str(), 1);
    else
        unsetenv("GTEST_OUTPUT");
    EXPECT_EQ(status, 0);
    const std::string xml = ReadFile(report);
    std::string skipped;
    for (const std::string& name : cases) {
        switch (CaseEndIn(xml, suite, name)) {
        case CaseEnd::kMissing:
            ADD_FAILURE() << suite << "." << name << " did not run";
            break;
        case CaseEnd::kFailed:
            ADD_FAILURE() << suite << "." << name << " failed (the child's output above says where)";
            break;
        case CaseEnd::kSkipped:
            skipped += " " + suite + "." + name;
            break;
        case CaseEnd::kPassed:
            break;
        }
    }
    if (!skipped.empty() && !testing::Test::HasFailure())
        GTEST_SKIP() << "skipped in the child:" << skipped;
}

} // namespace xvfbrun
