// The table's frames while a web dialog shows a page that clicks a command
// link in a loop, against the same dialog with a plain page, under Xvfb in
// the same run. Both pages are the game's own, so that the clicks the
// browser lets through travel the whole way to the game's command hook. The
// table is the sea with a crowd of fish and bullets, updated and drawn (to
// a recording canvas) every frame, in the client's frame loop: the frame,
// a 1 ms wait for input, the toolkit's pump. Its frame is lighter than the
// client's, which draws through SDL, so whatever the page takes from the
// loop weighs more here. Frames are counted over a fixed time with the page
// running; plain and flooding runs alternate, so both see the same machine
// load, and the figures are the runs' means.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "bench/support/BenchSea.h"
#include "bench/support/BenchTable.h"
#include "bench/support/BenchWeb.h"
#include "clan/GUIComponent.h"
#include "clan/GUIManager.h"
#include "clan/RecordingCanvas.h"
#include "program/GameApp.h"
#include "scene/FishLayer.h"
#include "wui/HostWindow.h"
#include "wui/KeepAlive.h"
#include "wui/WebNavigate.h"
#include "wui/wuiWebDlg.h"

namespace {

const int kRuns = 7;
const double kMeasureMs = 3000;
const int kLoadLimitMs = 20000;
constexpr int kFish = 300, kBullets = 120;

double NowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Mean(const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0) / double(v.size()); }

// The same page either way; the flooding one clicks its link as fast as it
// can, in slices, so that it keeps running, and says how many a second.
std::string Page(bool flood)
{
    std::string page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>bench</title></head>"
                       "<body style=\"margin:0;background:#fdf6e3;font-family:sans-serif\"><h1>Notice</h1>"
                       "<p><a id=\"go\" href=\"vornix://BuyVip?months=12\">buy</a></p><script>";
    if (flood)
        page += "var a=document.getElementById('go'),n=0,t0=performance.now();fetch('/ready');"
                "function f(){for(var i=0;i<200;i++)a.click();n+=200;var t=performance.now();"
                "if(t-t0>=1000){fetch('/clicks?n='+Math.round(n*1000/(t-t0)));n=0;t0=t;}setTimeout(f,0);}f();";
    else
        page += "fetch('/ready');";
    return page + "</script></body></html>";
}

class BenchApp : public GameApp {
public:
    using GameApp::InstallHooks;
};

// The sea of a busy table, as the table benches build it.
class Table {
public:
    Table()
        : manager_(canvas_), root_(&manager_, clan::Rect(0, 0, benchtable::kWidth, benchtable::kHeight)),
          layer_(benchtable::NewTableLayer(root_))
    {
    }
    void Frame(int ms)
    {
        benchtable::TopUpCrowd(*layer_, kFish, benchtable::kPaths, kBullets, [](int i) { return i % 4 == 0; });
        layer_->Update(ms);
        canvas_.clear_records();
        layer_->Render(canvas_, layer_->get_size_rect());
    }

private:
    clan::RecordingCanvas canvas_{clan::Size(benchtable::kWidth, benchtable::kHeight)};
    clan::GUIManager manager_;
    clan::GUIComponent root_;
    FishLayer* layer_;  // the root's child
};

// Frames the table draws in kMeasureMs with a dialog on the page open;
// -1 when the page did not load. The dialog is closed afterwards, and with
// it the page.
double FramesWithPage(BenchApp& app, Table& table, benchweb::Pages& server, const std::string& path)
{
    const int readyBefore = server.Requests("/ready");
    app.OpenWebWindow(server.Url(path), 0, 0);
    double t0 = NowMs();
    while (server.Requests("/ready") == readyBefore && NowMs() - t0 < kLoadLimitMs) {
        wui::KeepAlive::Process();
        usleep(1000);
    }
    double frames = -1;
    if (server.Requests("/ready") > readyBefore) {
        frames = 0;
        t0 = NowMs();
        double last = t0;
        for (double now = t0; now - t0 < kMeasureMs; now = NowMs()) {
            table.Frame(static_cast<int>(now - last));
            last = now;
            usleep(1000);
            wui::KeepAlive::Process();
            ++frames;
        }
    }
    for (const auto& d : app.GetWebWindows())
        if (!d->IsClosed())
            d->GetHostWindow()->SendClose();
    t0 = NowMs();
    while (NowMs() - t0 < 300) {
        wui::KeepAlive::Process();
        usleep(1000);
    }
    return frames;
}

} // namespace

int main()
{
    benchweb::Desktop desktop(290, TC_PROGRAM_PATH, TC_WEBKIT_MODULE);
    if (!desktop.Ready()) {
        std::printf("bench_webflood: Xvfb did not start; nothing measured\n");
        return 1;
    }
    benchweb::Pages server;
    server.Page("/plain", Page(false));
    server.Page("/flood", Page(true));
    benchtable::SetUpSea();
    Table table;
    BenchApp app;
    app.InstallHooks();
    // The pages are the game's: here that is the bench's own server.
    const std::string origin = server.Url("/");
    wui::WebPageTrust programTrust = GetWebPageTrust();
    GetWebPageTrust() = [origin, programTrust](const std::string& page) {
        return page.compare(0, origin.size(), origin) == 0 || (programTrust && programTrust(page));
    };

    // The first run starts WebKit's shared processes: not counted.
    FramesWithPage(app, table, server, "/plain");
    std::vector<double> plain, flood, clicks;
    for (int i = 0; i < kRuns; ++i) {
        plain.push_back(FramesWithPage(app, table, server, "/plain"));
        flood.push_back(FramesWithPage(app, table, server, "/flood"));
        const std::string rate = server.LastQuery("/clicks");
        clicks.push_back(rate.rfind("n=", 0) == 0 ? std::atof(rate.c_str() + 2) : 0);
        std::printf("run %d: %.0f frames with a plain page, %.0f with a page clicking %.0f times a second\n", i + 1,
                    plain.back(), flood.back(), clicks.back());
    }
    if (*std::min_element(plain.begin(), plain.end()) < 0 || *std::min_element(flood.begin(), flood.end()) < 0) {
        std::printf("bench_webflood: a page never loaded\n");
        return 1;
    }
    const double p = Mean(plain), f = Mean(flood);
    std::printf("webflood page clicks: %.0f clicks/s\n", Median(clicks));
    std::printf("webflood frames plain: %.0f frames\n", p);
    std::printf("webflood frames flood: %.0f frames\n", f);
    std::printf("webflood ratio: %.3f\n", f / p);
    return 0;
}
