#include "WuiTestSupport.h"
#include "wui/NativeWindow.h"

namespace {

// Every test runs on the fake native layer, except the display child, which
// gets the real one.
class WuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (wuitest::InDisplayChild())
            wui::NativeBackend::Install(wui::CreateGtkBackend());
        else
            wui::FakeNativeBackend::Install();
    }
};

::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new WuiEnvironment);

} // namespace
