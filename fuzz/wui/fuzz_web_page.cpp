// What a page hands the web dialog: its "window-custom" content, parsed and
// applied to a dialog (which must stay within the screen and keep its frame),
// and the addresses it navigates to, through the scheme rules.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "wui/FakeNativeBackend.h"
#include "wui/Trace.h"
#include "wui/WebEngine.h"
#include "wui/wuiWebDlg.h"

namespace {
void Quiet(const std::string&) {}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wuiWebDlg* dialog = [] {
        wui::FakeNativeBackend::Install();
        wui::SetTraceSink(&Quiet);
        wui::WindowDescription d;
        d.SetPosition(wui::Rect(100, 50, 452, 324), false);
        d.ShowCaption(false);
        return new wuiWebDlg(d);
    }();
    std::string text(reinterpret_cast<const char*>(data), size);
    wui::WindowCustom wc = wui::ParseWindowCustom(text);
    dialog->OnWindowCustom(wc.size, wc.addStyle, wc.removeStyle, wc.hScroll, wc.vScroll);
    wui::Rect r = dialog->GetWindowGeometry();
    wui::Size screen = wui::NativeBackend::Get().GetScreenSize();
    if (r.width < 0 || r.height < 0 || r.width > screen.width || r.height > screen.height)
        std::abort();
    wui::IsLoadableAddress(text);
    wui::AddressScheme(text);
    return 0;
}
