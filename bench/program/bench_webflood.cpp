// The table's frames while a web dialog shows a page that floods the
// browser, against the same dialog with a plain page, under Xvfb in the same
// run. One page clicks a command link in a loop; another leads itself to a
// command in a loop, by its address and by submitting a form in turn, once
// on the game's origin and once on another (where every command is refused);
// the commands that reach the game's hook are counted. Last, a page from
// elsewhere with 20 frames that each send themselves to a command every
// 2 ms (held by iframes, by objects and by embeds), and one whose frames
// send themselves to a plain http address as often (what that costs is
// WebKit's own); for these the growth of the program's memory is measured
// too.
// The game's pages are the bench server's, so that the commands the browser
// lets through travel the whole way to the game's command hook. The table is
// the sea with a crowd of fish and bullets, updated and drawn (to a recording
// canvas) every frame, in the client's frame loop: the frame, a 1 ms wait
// for input, the toolkit's pump. Its frame is lighter than the client's,
// which draws through SDL, so whatever the page takes from the loop weighs
// more here. Frames are counted over a fixed time with the page running;
// the pages take turns within each run, so all see the same machine load,
// and the figures are the runs' means.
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
#include "program/GameApp.h"
#include "wui/HostWindow.h"
#include "wui/KeepAlive.h"
#include "wui/WebEngine.h"
#include "wui/WebNavigate.h"
#include "wui/wuiWebDlg.h"

namespace {

const int kRuns = 7;
const double kMeasureMs = 3000;
const int kLoadLimitMs = 20000;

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

// The page that leads itself to a command as fast as it can, by its address
// and by its form in turn: one navigation a slice, as a later one in the
// same slice takes the place of the one before. It starts once it has said
// it is ready (a navigation going ahead stops the page's requests), and
// says how many a second at `report`.
std::string NavigatingPage(const std::string& report)
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>bench</title></head>"
           "<body style=\"margin:0;background:#fdf6e3;font-family:sans-serif\"><h1>Notice</h1>"
           "<form id=\"buy\" action=\"vornix://BuyVip\"><input name=\"months\" value=\"12\"></form><script>"
           "var form=document.getElementById('buy'),n=0,t0=0;"
           "function f(){if(n&1)form.submit();else location.href='vornix://BuyVip?months=12';++n;"
           "var t=performance.now();if(t-t0>=1000){fetch('" + report + "?n='+Math.round(n*1000/(t-t0)));n=0;t0=t;}"
           "setTimeout(f,0);}fetch('/ready').then(function(){t0=performance.now();f();});"
           "</script></body></html>";
}

// The elements a page can hold a document in, as the frames page writes one
// holding `doc`.
enum class Holder { kIframe, kObject, kEmbed };
std::string Holding(Holder holder, const std::string& doc)
{
    switch (holder) {
    case Holder::kObject:
        return "<object type=\"text/html\" width=\"40\" height=\"30\" data=\"" + doc + "\"></object>";
    case Holder::kEmbed:
        return "<embed type=\"text/html\" width=\"40\" height=\"30\" src=\"" + doc + "\">";
    case Holder::kIframe:
        break;
    }
    return "<iframe width=\"40\" height=\"30\" src=\"" + doc + "\"></iframe>";
}

// A page of 20 frames, each sending itself to `target` every 2 ms; the
// frames are `frame`, held by `holder`, and the page says it is ready once.
std::string FramesPage(const std::string& frame, Holder holder = Holder::kIframe)
{
    std::string page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>bench</title></head><body>";
    for (int i = 0; i < 20; ++i)
        page += Holding(holder, frame);
    return page + "<script>fetch('/ready');</script></body></html>";
}
std::string LoopingFrame(const std::string& target)
{
    return "<!DOCTYPE html><html><body><script>var n=0;setInterval(function(){location.href='" + target +
           "'+(n++);},2);</script></body></html>";
}

// The program's resident memory in MB.
double ResidentMb()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A number in a query "n=N"; 0 when there is none.
double Rate(const std::string& query) { return query.rfind("n=", 0) == 0 ? std::atof(query.c_str() + 2) : 0; }

class BenchApp : public GameApp {
public:
    using GameApp::InstallHooks;
};

// Frames the table draws in kMeasureMs with a dialog on the page open;
// -1 when the page did not load. The dialog is closed afterwards, and with
// it the page. `growth` gets how fast the program's memory grew meanwhile,
// in MB a second.
double FramesWithPage(BenchApp& app, benchtable::BusySea& table, benchweb::Pages& server, const std::string& url,
                      double* growth = nullptr)
{
    const int readyBefore = server.Requests("/ready");
    app.OpenWebWindow(url, 0, 0);
    double t0 = NowMs();
    while (server.Requests("/ready") == readyBefore && NowMs() - t0 < kLoadLimitMs) {
        wui::KeepAlive::Process();
        usleep(1000);
    }
    double frames = -1;
    if (server.Requests("/ready") > readyBefore) {
        frames = 0;
        const double mb0 = ResidentMb();
        t0 = NowMs();
        double last = t0;
        for (double now = t0; now - t0 < kMeasureMs; now = NowMs()) {
            table.Frame(static_cast<int>(now - last));
            last = now;
            usleep(1000);
            wui::KeepAlive::Process();
            ++frames;
        }
        if (growth)
            *growth = (ResidentMb() - mb0) * 1000 / (NowMs() - t0);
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
    server.Page("/navflood", NavigatingPage("/navigations"));
    server.Page("/navflood-elsewhere", NavigatingPage("/navigations-elsewhere"));
    server.Page("/command-frame", LoopingFrame("vornix://BuyVip?months="));
    server.Page("/http-frame", LoopingFrame("/nothing?"));
    benchtable::SetUpSea();
    benchtable::BusySea table;
    BenchApp app;
    app.InstallHooks();
    // The pages are the game's: here that is the bench's own server. The
    // same server under the name "localhost" is another origin.
    const std::string origin = server.Url("/");
    wui::WebPageTrust programTrust = GetWebPageTrust();
    GetWebPageTrust() = [origin, programTrust](const std::string& page) {
        return page.compare(0, origin.size(), origin) == 0 || (programTrust && programTrust(page));
    };
    auto elsewhereUrl = [&server](const std::string& path) {
        std::string url = server.Url(path);
        return url.replace(url.find("127.0.0.1"), 9, "localhost");
    };
    const std::string elsewhere = elsewhereUrl("/navflood-elsewhere");
    server.Page("/command-frames", FramesPage(elsewhereUrl("/command-frame")));
    server.Page("/http-frames", FramesPage(elsewhereUrl("/http-frame")));
    server.Page("/command-objects", FramesPage(elsewhereUrl("/command-frame"), Holder::kObject));
    server.Page("/command-embeds", FramesPage(elsewhereUrl("/command-frame"), Holder::kEmbed));

    // The game's commands its hook hears while a page shows.
    long heard = 0;
    boost::signals2::scoped_connection hook =
        GetWebNavigateSignal().connect([&heard](const std::string& url, wui::WebBrowser*) {
            heard += wui::IsCommandAddress(url);
            return false;
        });

    // The first run starts WebKit's shared processes: not counted.
    FramesWithPage(app, table, server, server.Url("/plain"));
    std::vector<double> plain, flood, navflood, foreign, clicks, navigations, foreignNavigations, navCommands;
    std::vector<double> commandFrames, httpFrames, plainGrowth, commandGrowth, httpGrowth;
    std::vector<double> commandObjects, commandEmbeds, objectGrowth, embedGrowth;
    for (int i = 0; i < kRuns; ++i) {
        plainGrowth.push_back(0);
        plain.push_back(FramesWithPage(app, table, server, server.Url("/plain"), &plainGrowth.back()));
        flood.push_back(FramesWithPage(app, table, server, server.Url("/flood")));
        clicks.push_back(Rate(server.LastQuery("/clicks")));
        const long heardBefore = heard;
        navflood.push_back(FramesWithPage(app, table, server, server.Url("/navflood")));
        navCommands.push_back(double(heard - heardBefore) * 1000 / kMeasureMs);
        navigations.push_back(Rate(server.LastQuery("/navigations")));
        foreign.push_back(FramesWithPage(app, table, server, elsewhere));
        foreignNavigations.push_back(Rate(server.LastQuery("/navigations-elsewhere")));
        commandGrowth.push_back(0);
        httpGrowth.push_back(0);
        commandFrames.push_back(
            FramesWithPage(app, table, server, elsewhereUrl("/command-frames"), &commandGrowth.back()));
        httpFrames.push_back(FramesWithPage(app, table, server, elsewhereUrl("/http-frames"), &httpGrowth.back()));
        objectGrowth.push_back(0);
        embedGrowth.push_back(0);
        commandObjects.push_back(
            FramesWithPage(app, table, server, elsewhereUrl("/command-objects"), &objectGrowth.back()));
        commandEmbeds.push_back(
            FramesWithPage(app, table, server, elsewhereUrl("/command-embeds"), &embedGrowth.back()));
        std::printf("run %d: %.0f frames with a plain page, %.0f with a page clicking %.0f times a second, "
                    "%.0f with a game page navigating %.0f times a second (%.1f commands a second), %.0f with "
                    "a page elsewhere navigating %.0f times a second\n",
                    i + 1, plain.back(), flood.back(), clicks.back(), navflood.back(), navigations.back(),
                    navCommands.back(), foreign.back(), foreignNavigations.back());
        std::printf("run %d: %.0f frames with 20 frames commanding elsewhere (%+.1f MB/s), %.0f with 20 frames "
                    "navigating over http (%+.1f MB/s), %+.1f MB/s with the plain page\n",
                    i + 1, commandFrames.back(), commandGrowth.back(), httpFrames.back(), httpGrowth.back(),
                    plainGrowth.back());
        std::printf("run %d: %.0f frames with 20 objects commanding elsewhere (%+.1f MB/s), %.0f with 20 embeds "
                    "(%+.1f MB/s)\n",
                    i + 1, commandObjects.back(), objectGrowth.back(), commandEmbeds.back(), embedGrowth.back());
    }
    for (const auto* frames :
         {&plain, &flood, &navflood, &foreign, &commandFrames, &httpFrames, &commandObjects, &commandEmbeds})
        if (*std::min_element(frames->begin(), frames->end()) < 0) {
            std::printf("bench_webflood: a page never loaded\n");
            return 1;
        }
    const double p = Mean(plain), f = Mean(flood), nf = Mean(navflood), ff = Mean(foreign);
    std::printf("webflood page clicks: %.0f clicks/s\n", Median(clicks));
    std::printf("webflood page navigations: %.0f navigations/s\n", Median(navigations));
    std::printf("webflood page navigations elsewhere: %.0f navigations/s\n", Median(foreignNavigations));
    std::printf("webflood navflood commands: %.1f commands/s\n", Median(navCommands));
    std::printf("webflood frames plain: %.0f frames\n", p);
    std::printf("webflood frames flood: %.0f frames\n", f);
    std::printf("webflood frames navflood: %.0f frames\n", nf);
    std::printf("webflood frames navflood elsewhere: %.0f frames\n", ff);
    std::printf("webflood ratio: %.3f\n", f / p);
    std::printf("webflood navflood ratio: %.3f\n", nf / p);
    std::printf("webflood navflood elsewhere ratio: %.3f\n", ff / p);
    std::printf("webflood frames command frames: %.0f frames\n", Mean(commandFrames));
    std::printf("webflood frames http frames: %.0f frames\n", Mean(httpFrames));
    std::printf("webflood command frames ratio: %.3f\n", Mean(commandFrames) / p);
    std::printf("webflood http frames ratio: %.3f\n", Mean(httpFrames) / p);
    std::printf("webflood memory growth plain: %.2f MB/s\n", Mean(plainGrowth));
    std::printf("webflood memory growth command frames: %.2f MB/s\n", Mean(commandGrowth));
    std::printf("webflood memory growth http frames: %.2f MB/s\n", Mean(httpGrowth));
    std::printf("webflood frames command objects: %.0f frames\n", Mean(commandObjects));
    std::printf("webflood frames command embeds: %.0f frames\n", Mean(commandEmbeds));
    std::printf("webflood command objects ratio: %.3f\n", Mean(commandObjects) / p);
    std::printf("webflood command embeds ratio: %.3f\n", Mean(commandEmbeds) / p);
    std::printf("webflood memory growth command objects: %.2f MB/s\n", Mean(objectGrowth));
    std::printf("webflood memory growth command embeds: %.2f MB/s\n", Mean(embedGrowth));
    return 0;
}
