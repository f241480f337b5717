#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace platform;

namespace {

TEST(MessageBox, AnswererAndHeadlessDefault) {
    std::string seen;
    SetMessageBoxAnswerer([&](const std::string& text, const std::string& caption, MessageBoxButtons b) {
        seen = caption + "|" + text;
        return b == MessageBoxButtons::yes_no ? MessageBoxResult::no : MessageBoxResult::ok;
    });
    EXPECT_EQ(ShowMessageBox("现在是比赛休息阶段，确定退出？", "", MessageBoxButtons::yes_no), MessageBoxResult::no);
    EXPECT_EQ(seen, "|现在是比赛休息阶段，确定退出？");
    SetMessageBoxAnswerer(nullptr);

    // With the dummy video driver there is no display: logged and defaulted.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    EXPECT_EQ(ShowMessageBox("text", "提示信息", MessageBoxButtons::yes_no), MessageBoxResult::yes);
    EXPECT_EQ(ShowMessageBox("text", "提示信息"), MessageBoxResult::ok);
}

} // namespace
