// Preloading 300 PNG pictures through the resource manager: its two decoder
// threads (images and textures) against the same work on one thread.
#include "app/ResManager2.h"

#include "clan/PixelBuffer.h"
#include "clan/RecordingCanvas.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const int kPictures = 300;
const int kSize = 192;
// Five runs per thread count; after sorting, Median takes index 2, the middle one.
const int kRuns = 5;

double NowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

std::string MakeTree()
{
    // mkdtemp replaces the trailing XXXXXX in place, so the template has to be a writable array
    // rather than a string literal.
    char tmpl[] = "/tmp/tc-bench-preload-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    mkdir((dir + "/p").c_str(), 0755);
    std::string xml = "<resources>\n";
    for (int i = 0; i < kPictures; ++i) {
        clan::PixelBuffer p(kSize, kSize);
        // Busy content so that decoding does real work.
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                p.set_pixel(x, y, clan::Color(uint8_t(x * 7 + i), uint8_t(y * 13 ^ x), uint8_t((x * y + i) >> 3), 255));
        std::string file = "p/" + std::to_string(i) + ".png";
        p.save_png(dir + "/" + file);
        // Odd indexes become textures and even ones images, so each decoder gets 150 of the 300
        // files. For example, i=3 gives texture "t3" from p/3.png, and i=4 gives image "i4"
        // wrapping p/4.png.
        if (i % 2)
            xml += "<texture name='t" + std::to_string(i) + "' file='" + file + "'/>\n";
        else
            xml += "<image name='i" + std::to_string(i) + "'><image file='" + file + "'/></image>\n";
    }
    xml += "</resources>\n";
    // The temporary stream is flushed and closed at the end of this statement, so the list is
    // complete on disk before Load reads it.
    std::ofstream(dir + "/resources.xml") << xml;
    return dir;
}

// One full preload; `threads` 2 runs the two decoders in parallel, 1 runs them
// one after the other on a single worker. Returns milliseconds.
double Preload(const std::string& dir, int threads)
{
    clan::RecordingCanvas canvas;
    ResManager2 res;
    // The clock starts before Load, so reading the resource list counts toward the preload time.
    double t0 = NowMs();
    res.Load(dir + "/resources.xml");
    res.SetCanvas(&canvas);
    std::vector<std::thread> workers;
    if (threads == 2) {
        workers.emplace_back(&ResManager2::DecodeTextures, &res);
        workers.emplace_back(&ResManager2::DecodeImages, &res);
    } else {
        workers.emplace_back([&res] {
            res.DecodeTextures();
            res.DecodeImages();
        });
    }
    // The main thread keeps stepping the preload, with a short wait for decoded files between
    // steps, until PreloadStep reports that it is done.
    while (!res.PreloadStep())
        res.WaitForDecoded(5);
    // The time is taken before the workers are joined, so thread teardown is left out.
    double t = NowMs() - t0;
    for (std::thread& w : workers)
        w.join();
    if (res.GetCount() != kPictures)
        std::fprintf(stderr, "bench_preload: only %d of %d created\n", res.GetCount(), kPictures);
    return t;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main()
{
    std::string dir = MakeTree();
    // This first run's time is discarded.
    Preload(dir, 2); // warm the file cache
    std::vector<double> two, one;
    for (int i = 0; i < kRuns; ++i) {
        two.push_back(Preload(dir, 2));
        // The two variants alternate, so each sees the same machine load.
        one.push_back(Preload(dir, 1));
    }
    if (std::system(("rm -rf '" + dir + "'").c_str()) != 0) {
    }
    double t2 = Median(two), t1 = Median(one);
    std::printf("cores: %u\n", std::thread::hardware_concurrency());
    std::printf("preload_2t: %.1f ms\n", t2);
    std::printf("preload_1t: %.1f ms\n", t1);
    // A ratio below 1 means the two decoder threads beat the single worker.
    std::printf("preload_2t_vs_1t ratio: %.2f\n", t2 / t1);
    return 0;
}
