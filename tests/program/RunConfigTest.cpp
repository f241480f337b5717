// The run command points the program's web addresses at the stand-in's web
// port (TC_WEB_PORT). Each run may take another port: the program folder's
// config.ini must name the port of this run, not of the first one.
#include "support/TempDir.h"
#include "support/XvfbRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

namespace {

using xvfbrun::ReadFile;
using xvfbrun::Shell;

} // namespace

TEST(RunCommand, WebAddressesFollowThePortOfEachRun)
{
    const char* source = std::getenv("TC_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string pristine = std::string(source) + "/assets/app/program/config.ini";
    const std::string original = ReadFile(pristine);
    const std::regex web("https?://(api|pay)\\.example\\.com");
    ASSERT_NE(std::distance(std::sregex_iterator(original.begin(), original.end(), web), std::sregex_iterator()), 0)
        << "the source names web addresses";

    // As the build lays the program folder out.
    TempDir dir;
    const std::string config = dir / "config.ini";
    std::filesystem::copy_file(pristine, config);
    for (const char* port : {"18001", "18002", "18001"}) {
        SCOPED_TRACE(port);
        ASSERT_EQ(Shell("bash -c 'source \"" + std::string(source) + "/scripts/common.sh\" && tc_web_config \"" +
                        config + "\" " + port + "'"),
                  0);
        EXPECT_EQ(ReadFile(config), std::regex_replace(original, web, std::string("http://127.0.0.1:") + port));
    }
}
