// Test programs do not sit in the program folder: they load the browser
// module where the build made it.
#include "wui/WebEngine.h"

namespace {

struct NameTheBuiltModule {
    NameTheBuiltModule() { wui::SetWebEngineModule(TC_WEBKIT_MODULE); }
} g_nameTheBuiltModule;

} // namespace
