// GIF files through the frame table and the toolkit image's frame decoding.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "wui/GifFrameTable.h"
#include "wui/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wui::GifFrameTable table;
    if (table.Read(data, size))
        for (size_t i = 0; i <= table.GetFrameCount(); ++i)
            table.GetDelayMs(i);
    // The image reads files; the decoder behind it is the platform's, the
    // frame walk around it ours.
    static const std::string path = "/tmp/fuzz_gif_frames_" + std::to_string(getpid()) + ".gif";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    wui::Image image;
    if (image.Load(path))
        for (int i = 0; i < image.GetFrameCount(); ++i) {
            image.SelectFrame(i);
            image.GetPixel(0, 0);
        }
    return 0;
}
