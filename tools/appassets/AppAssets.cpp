// Draws the application frame's pictures (splash, cursors, frame background,
// icon) and writes its sounds (short tones) under a program folder.
#include <SDL.h>
#include <SDL_image.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/arttool/ArtShapes.h"
#include "tools/arttool/EmoticonDrawing.h"
#include "tools/ReplaceFile.h"

namespace {

// One pixel as stored: red, green, blue and alpha, each 0..255, where alpha 0 is fully
// transparent.
struct Rgba {
    uint8_t r, g, b, a;
};

// A 32-bit RGBA drawing surface with integer shape primitives; it owns its SDL surface and frees
// it on destruction. Shapes write pixels directly and replace what is there, so a translucent
// colour is stored as given rather than blended.
class Picture {
public:
    Picture(int w, int h) : s_(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)) {}
    ~Picture() { SDL_FreeSurface(s_); }
    int w() const { return s_->w; }
    int h() const { return s_->h; }
    // Out-of-range coordinates are dropped, so a shape that overhangs the surface is cut at its
    // edges instead of being written outside the buffer.
    void Set(int x, int y, Rgba c)
    {
        if (x < 0 || y < 0 || x >= s_->w || y >= s_->h)
            return;
        // Rows are pitch bytes apart, which may exceed w * 4. Within a row each pixel takes four
        // bytes in r, g, b, a order, the memory layout of SDL_PIXELFORMAT_RGBA32.
        uint8_t* p = static_cast<uint8_t*>(s_->pixels) + y * s_->pitch + x * 4;
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
    }
    // A zero or negative width or height draws nothing.
    void Fill(int x0, int y0, int w, int h, Rgba c)
    {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                Set(x, y, c);
    }
    // Fills the offsets with x*x + y*y <= r*r; r = 0 gives the single centre pixel.
    void Disc(int cx, int cy, int r, Rgba c)
    {
        for (int y = -r; y <= r; ++y)
            for (int x = -r; x <= r; ++x)
                if (x * x + y * y <= r * r)
                    Set(cx + x, cy + y, c);
    }
    // Keeps pixels whose squared distance lies between (r - width)² and r². With r = 20 and width
    // 3 that is 289 to 400, a band 17 to 20 pixels out.
    void Ring(int cx, int cy, int r, int width, Rgba c)
    {
        for (int y = -r; y <= r; ++y)
            for (int x = -r; x <= r; ++x) {
                int d = x * x + y * y;
                if (d <= r * r && d >= (r - width) * (r - width))
                    Set(cx + x, cy + y, c);
            }
    }
    // A rectangle with round corners of radius r; corners outside stay as they are.
    void RoundBox(int x0, int y0, int w, int h, int r, Rgba c)
    {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                // dx and dy are how far the pixel lies outside the box inset by r, and zero inside
                // it. Only pixels near a corner get both nonzero, and they pass only within r of
                // the inset corner. For the 400 x 160 box with r = 18, (5, 5) gives 13² + 13² =
                // 338 > 324 and stays clear, while (6, 6) gives 288 and is filled.
                int dx = std::max({x0 + r - x, 0, x - (x0 + w - 1 - r)});
                int dy = std::max({y0 + r - y, 0, y - (y0 + h - 1 - r)});
                if (dx * dx + dy * dy <= r * r)
                    Set(x, y, c);
            }
    }
    // A line of the given thickness from (x0, y0) to (x1, y1).
    void Line(int x0, int y0, int x1, int y1, int thickness, Rgba c)
    {
        // Stamps a disc of radius thickness / 2 at each of max(|dx|, |dy|) + 1 evenly spaced
        // points, with integer truncation. Thickness 3 gives radius 1, and equal end points give
        // one disc.
        int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= steps; ++i) {
            int x = x0 + (steps ? (x1 - x0) * i / steps : 0), y = y0 + (steps ? (y1 - y0) * i / steps : 0);
            Disc(x, y, thickness / 2, c);
        }
    }
    // A vertical gradient from top to bottom colour.
    void Gradient(Rgba top, Rgba bottom)
    {
        for (int y = 0; y < h(); ++y) {
            // t runs from 0 on the first row to 1 on the last, and a one-row picture takes the top
            // colour. The channel differences are computed as int, so a darker bottom colour
            // works. Alpha is always 255.
            float t = h() > 1 ? float(y) / float(h() - 1) : 0;
            Rgba c{uint8_t(top.r + (bottom.r - top.r) * t), uint8_t(top.g + (bottom.g - top.g) * t),
                   uint8_t(top.b + (bottom.b - top.b) * t), 255};
            Fill(0, y, w(), 1, c);
        }
    }
    // A simple fish: an ellipse body and a triangle tail, facing right.
    void Fish(int cx, int cy, int len, Rgba c)
    {
        // a and b are the ellipse's half length and half height: len 90 gives 45 and 22.
        int a = len / 2, b = len / 4;
        for (int y = -b; y <= b; ++y)
            for (int x = -a; x <= a; ++x)
                if (float(x * x) / float(a * a) + float(y * y) / float(b * b) <= 1.0f)
                    Set(cx + x, cy + y, c);
        // The tail starts two pixels inside the body's left end and widens by one pixel every two
        // columns leftwards, over len / 3 columns (30 for len 90).
        for (int x = 0; x < len / 3; ++x)
            for (int y = -x / 2; y <= x / 2; ++y)
                Set(cx - a - x + 2, cy + y, c);
        // The eye sits above and ahead of centre with a radius of at least one: len 90 puts a
        // radius-4 disc at (cx + 22, cy - 7).
        Disc(cx + a / 2, cy - b / 3, std::max(1, len / 20), Rgba{20, 20, 30, 255});
    }
    bool SavePng(const std::string& path) const
    {
        // Writes through ReplaceFile, so a reader sees either the old PNG or the whole new one.
        // IMG_SavePNG returns 0 on success.
        return ReplaceFile(path, [&](const std::string& temp) { return IMG_SavePNG(s_, temp.c_str()) == 0; });
    }

private:
    SDL_Surface* s_;
};

// Creates every parent folder of path, one prefix per '/', and ignores failures such as a folder
// that already exists. The last component is the file and is not created. Starting at index 1
// skips the empty prefix of an absolute path. For "r/Resources/snd/click.wav" it makes r,
// r/Resources and r/Resources/snd.
void MakeDirs(const std::string& path)
{
    for (size_t i = 1; i < path.size(); ++i)
        if (path[i] == '/')
            mkdir(path.substr(0, i).c_str(), 0755);
}

// A Picture or an ArtCanvas.
template <class Drawing>
bool Save(const Drawing& p, const std::string& root, const std::string& rel)
{
    MakeDirs(root + rel);
    // Reports the failure and returns instead of stopping, so the caller can go on with the other
    // assets.
    if (!p.SavePng(root + rel)) {
        std::fprintf(stderr, "appassets: cannot write %s: %s\n", rel.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

// Mono 16-bit PCM: a tone gliding from f0 to f1 with a decaying envelope.
bool Tone(const std::string& root, const std::string& rel, int ms, double f0, double f1, double decay, double level)
{
    const uint32_t rate = 22050;
    // 80 ms at 22050 Hz gives 22050 * 80 / 1000 = 1764 samples of two bytes each.
    const uint32_t n = rate * static_cast<uint32_t>(ms) / 1000;
    std::string out;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(char(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { out.push_back(char(v)); out.push_back(char(v >> 8)); };
    out += "RIFF";
    // The RIFF size counts everything after this field: the 36 header bytes that follow plus the
    // sample data, 36 + 3528 = 3564 for the click.
    u32(36 + n * 2);
    out += "WAVEfmt ";
    // The fmt chunk: 16 bytes long, format 1 (PCM), one channel, the rate, a byte rate of rate *
    // 2, two-byte frames and 16 bits per sample.
    u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    out += "data";
    u32(n * 2);
    double phase = 0;
    for (uint32_t i = 0; i < n; ++i) {
        double t = double(i) / n;
        // The phase advances by the instantaneous frequency each sample, so the glide from f0 to
        // f1 stays continuous instead of jumping.
        phase += 2 * M_PI * (f0 + (f1 - f0) * t) / rate;
        // An exponential decay over the whole tone, times a linear fade-in over the first 200
        // samples (about 9 ms). Decay 8 leaves exp(-8), about 0.0003 of the start, at the end.
        double env = std::exp(-decay * t) * std::min(1.0, i / 200.0);
        // Scaled by level to the 16-bit range, then cast through int16 so negative samples go out
        // as two's-complement little-endian bytes.
        u16(uint16_t(int16_t(std::sin(phase) * env * level * 32767)));
    }
    MakeDirs(root + rel);
    // Failure shows only in the return value; unlike Save and SaveGif, nothing is printed.
    return ReplaceFile(root + rel, out);
}


// The table chat window: its background with the edit's box, the close and
// send buttons and the emoticon buttons, each button a strip of four frames
// (normal, hot, pressed, disabled).
bool ChatWindowArt(const std::string& root)
{
    // Each Save result is AND-ed into ok, so one failed file does not stop the others.
    bool ok = true;
    const std::string dir = "Images/chatlayer/";
    const Rgba clear{0, 0, 0, 0};
    {
        // Nested round boxes from the outside in: a dark 18-radius outline, a fill inset 3 pixels,
        // a darker panel at the top and the edit's two-tone box below. The corners outside the
        // outer box keep the transparent fill.
        Picture back(400, 160);
        back.Fill(0, 0, 400, 160, clear);
        back.RoundBox(0, 0, 400, 160, 18, Rgba{12, 52, 96, 255});
        back.RoundBox(3, 3, 394, 154, 16, Rgba{24, 84, 140, 255});
        back.RoundBox(8, 8, 384, 54, 10, Rgba{18, 66, 116, 255});
        // The edit's box: the edit itself draws only its text.
        back.RoundBox(14, 74, 252, 46, 6, Rgba{8, 30, 60, 255});
        back.RoundBox(16, 76, 248, 42, 5, Rgba{250, 250, 244, 255});
        ok &= Save(back, root, dir + "chatlayer_back.png");
    }
    // One row per frame (normal, hot, pressed, disabled), holding the disc colour and then the
    // cross colour.
    const Rgba shades[4][2] = {{{200, 60, 50, 255}, {255, 255, 255, 255}},
                               {{235, 90, 70, 255}, {255, 255, 255, 255}},
                               {{150, 40, 30, 255}, {230, 230, 230, 255}},
                               {{120, 120, 120, 255}, {200, 200, 200, 255}}};
    {
        Picture close(96, 24);
        close.Fill(0, 0, 96, 24, clear);
        for (int f = 0; f < 4; ++f) {
            // Frame f occupies x f * 24 to f * 24 + 23. Its radius-11 disc and a cross of two
            // 3-thick diagonals from (7, 7) to (17, 17) are drawn at that offset.
            close.Disc(f * 24 + 12, 12, 11, shades[f][0]);
            close.Line(f * 24 + 7, 7, f * 24 + 17, 17, 3, shades[f][1]);
            close.Line(f * 24 + 17, 7, f * 24 + 7, 17, 3, shades[f][1]);
        }
        ok &= Save(close, root, dir + "chatlayer_btn_close.png");
    }
    {
        const Rgba body[4] = {{240, 180, 40, 255}, {255, 210, 80, 255}, {200, 140, 20, 255}, {140, 140, 140, 255}};
        Picture send(280, 34);
        send.Fill(0, 0, 280, 34, clear);
        for (int f = 0; f < 4; ++f) {
            // Frames are 70 wide: a dark 8-radius box with the frame's body colour inset 2 pixels.
            send.RoundBox(f * 70, 0, 70, 34, 8, Rgba{90, 50, 10, 255});
            send.RoundBox(f * 70 + 2, 2, 66, 30, 7, body[f]);
            // An arrow pointing right: off it goes.
            for (int x = 0; x < 16; ++x)
                send.Fill(f * 70 + 28 + x, 17 - (16 - x) / 2, 1, 16 - x, Rgba{255, 255, 255, 255});
            // The arrowhead columns above shrink from 16 pixels tall at x = 28 to 1 at x = 43,
            // centred near y 17. This 10 x 6 bar from x 18 to 27 is the arrow's shaft.
            send.Fill(f * 70 + 18, 14, 10, 6, Rgba{255, 255, 255, 255});
        }
        ok &= Save(send, root, dir + "chatlayer_btn_send.png");
    }
    // The emoticon buttons: the faces the table shows, on the button's state.
    for (int i = 0; i < emoticonart::kEmoticons; ++i) {
        // Frame 0 keeps FaceStyle's default skin; the other three frames use the hot, pressed and
        // disabled colours.
        const ArtColor skin[4] = {emoticonart::FaceStyle{}.skin, art::Rgb(0xffe65a), art::Rgb(0xdcaa14), art::Rgb(0x969696)};
        // Four 30-pixel frames in a 120 x 30 strip, one file per emoticon index.
        ArtCanvas e(120, 30);
        for (int f = 0; f < 4; ++f) {
            // Only the hot frame gets the white art::Ring around its face.
            if (f == 1)
                art::Ring(e, f * 30 + 15, 15, 12.5f, 14.5f, art::Rgb(0xffffff));
            emoticonart::FaceStyle style;
            style.skin = skin[f];
            emoticonart::DrawFace(e, i, float(f * 30 + 3), 3, 24, style);
        }
        ok &= Save(e, root, dir + "emoticon_" + std::to_string(i) + ".png");
    }
    return ok;
}


// GIF's variable-width LZW, as the format's image data wants it.
std::string GifLzw(const std::vector<uint8_t>& pixels, int minCodeSize)
{
    // With minCodeSize 4 the clear code is 16 and the end code 17, so new strings start at 18 and
    // codes start 5 bits wide.
    const int clear = 1 << minCodeSize, end = clear + 1;
    // Maps a pair of (code of the current string, next pixel) to the code of the longer string.
    std::map<std::pair<int, uint8_t>, int> dict;
    int next = end + 1, width = minCodeSize + 1;
    std::string out;
    uint32_t buffer = 0;
    int bits = 0;
    // Packs codes least significant bit first and flushes whole bytes; leftover bits wait for the
    // next code.
    auto emit = [&](int code) {
        buffer |= uint32_t(code) << bits;
        bits += width;
        while (bits >= 8) {
            out.push_back(char(buffer & 0xFF));
            buffer >>= 8;
            bits -= 8;
        }
    };
    emit(clear);
    // prefix is -1 only before the first pixel, so empty input emits just the clear and end codes.
    int prefix = -1;
    for (uint8_t p : pixels) {
        if (prefix < 0) {
            prefix = p;
            continue;
        }
        // If the extended string is known, keep extending it. Otherwise emit the current string's
        // code, give the extended string the next code, and restart from the pixel alone.
        auto it = dict.find({prefix, p});
        if (it != dict.end()) {
            prefix = it->second;
            continue;
        }
        emit(prefix);
        dict[{prefix, p}] = next++;
        // Widening waits until next exceeds 1 << width and stops at the format's 12-bit limit.
        if (next > (1 << width) && width < 12)
            ++width;
        // A full table starts over before the decoder's would overflow.
        if (next == 4095) {
            emit(clear);
            dict.clear();
            next = end + 1;
            width = minCodeSize + 1;
        }
        prefix = p;
    }
    // Flushes the last pending string and then the end code. The final partial byte keeps its
    // unused high bits zero.
    if (prefix >= 0)
        emit(prefix);
    emit(end);
    if (bits > 0)
        out.push_back(char(buffer & 0xFF));
    return out;
}

// An endlessly looping GIF of same-sized frames over one 16-colour palette;
// delays in hundredths of a second.
bool SaveGif(const std::string& root, const std::string& rel, int w, int h, const std::vector<Rgba>& palette,
             const std::vector<std::vector<uint8_t>>& frames, int delayCs)
{
    std::string out = "GIF89a";
    auto u16 = [&](int v) { out.push_back(char(v & 0xFF)), out.push_back(char((v >> 8) & 0xFF)); };
    u16(w);
    u16(h);
    // 0xF3 sets the global-table flag with size field 3, giving 2^(3+1) = 16 entries, which is why
    // exactly 16 colours follow.
    out.push_back(char(0xF3));  // global table of 16 colours
    out.push_back(0);
    out.push_back(0);
    for (int i = 0; i < 16; ++i) {
        // Missing entries are padded with black, so the table is always 16 long. Only r, g and b
        // are written; alpha is dropped.
        Rgba c = i < int(palette.size()) ? palette[i] : Rgba{0, 0, 0, 255};
        out.push_back(char(c.r)), out.push_back(char(c.g)), out.push_back(char(c.b));
    }
    // The looping extension is written once, before any frame.
    out += std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (const std::vector<uint8_t>& f : frames) {
        // Each frame gets a graphic control block carrying delayCs, then an image descriptor
        // placing a full w x h image at (0, 0) with no local palette.
        out += std::string("\x21\xF9\x04\x00", 4);
        u16(delayCs);
        out += std::string("\x00\x00", 2);
        out.push_back(0x2C);
        u16(0), u16(0), u16(w), u16(h);
        out.push_back(0);
        // Matches the GifLzw call below, whose clear and end codes 16 and 17 follow right after
        // the 16 palette indices.
        out.push_back(4);  // minimum code size for 16 colours
        std::string data = GifLzw(f, 4);
        // Image data goes out in sub-blocks of at most 255 bytes, each led by its length. 300
        // bytes become blocks of 255 and 45, and the zero byte after the loop ends the frame.
        for (size_t at = 0; at < data.size(); at += 255) {
            size_t n = std::min<size_t>(255, data.size() - at);
            out.push_back(char(n));
            out.append(data, at, n);
        }
        out.push_back(0);
    }
    out.push_back(0x3B);
    MakeDirs(root + rel);
    const bool ok = ReplaceFile(root + rel, out);
    if (!ok)
        std::fprintf(stderr, "appassets: cannot write %s\n", rel.c_str());
    return ok;
}

// The web dialog: its nine-slice frame (12 left, right and below, a 40-pixel
// caption), the close button (four frames: normal, hot, pressed, disabled)
// and the loading picture, eight frames of a turning ring of dots on the
// browser's own background, the size of the dialog's page area.
bool WebDialogArt(const std::string& root)
{
    bool ok = true;
    {
        Picture back(120, 100);
        back.Fill(0, 0, 120, 100, Rgba{14, 58, 104, 255});
        back.Fill(1, 1, 118, 98, Rgba{30, 96, 156, 255});
        // Caption rows 1 to 39 brighten by one step per row in each channel; the gold line then
        // covers rows 38 and 39.
        for (int y = 1; y < 40; ++y)
            back.Fill(1, y, 118, 1, Rgba{uint8_t(40 + y), uint8_t(110 + y), uint8_t(170 + y), 255});
        back.Fill(1, 38, 118, 2, Rgba{250, 200, 60, 255});
        // The page area is a dark line, then a light fill from (12, 40) to (107, 87). That leaves
        // 12 pixels at the left (0..11), the right (108..119) and the bottom (88..99), the margins
        // of the nine-slice frame.
        back.Fill(11, 40, 98, 49, Rgba{10, 40, 76, 255});
        back.Fill(12, 40, 96, 48, Rgba{244, 238, 230, 255});
        ok &= Save(back, root, "images/wui_back.png");
    }
    {
        // Unlike the chat button, each frame has a white rim: a radius-11 white disc under the
        // radius-9 coloured face.
        const Rgba face[4] = {{200, 60, 50, 255}, {235, 90, 70, 255}, {150, 40, 30, 255}, {120, 120, 120, 255}};
        Picture close(96, 24);
        close.Fill(0, 0, 96, 24, Rgba{0, 0, 0, 0});
        for (int f = 0; f < 4; ++f) {
            close.Disc(f * 24 + 12, 12, 11, Rgba{255, 255, 255, 255});
            close.Disc(f * 24 + 12, 12, 9, face[f]);
            close.Line(f * 24 + 8, 8, f * 24 + 16, 16, 3, Rgba{255, 255, 255, 255});
            close.Line(f * 24 + 16, 8, f * 24 + 8, 16, 3, Rgba{255, 255, 255, 255});
        }
        ok &= Save(close, root, "images/popdlg/btn_close.png");
    }
    {
        // Eight dots at 45-degree steps on a 40-pixel circle around the picture's centre, (214,
        // 136).
        const int w = 428, h = 272, dots = 8;
        const std::vector<Rgba> palette = {{230, 238, 244, 255}, {170, 190, 210, 255}, {30, 96, 156, 255},
                                           {250, 200, 60, 255}};
        std::vector<std::vector<uint8_t>> frames;
        for (int f = 0; f < dots; ++f) {
            std::vector<uint8_t> px(size_t(w) * h, 0);
            // Writes palette indices into this frame's buffer and skips any point outside w x h.
            auto disc = [&](int cx, int cy, int r, uint8_t c) {
                for (int y = -r; y <= r; ++y)
                    for (int x = -r; x <= r; ++x)
                        if (x * x + y * y <= r * r && cx + x >= 0 && cx + x < w && cy + y >= 0 && cy + y < h)
                            px[size_t(cy + y) * w + size_t(cx + x)] = c;
            };
            for (int i = 0; i < dots; ++i) {
                double a = 2 * M_PI * i / dots;
                // lead counts positions from the frame's leading dot. In frame f, dot f is drawn
                // large in index 3, the two after it in index 2 and the rest in index 1, over
                // background index 0. At 10 cs a frame, the lead goes round once every 0.8 s.
                int lead = (i - f + dots) % dots;
                disc(w / 2 + int(std::lround(40 * std::cos(a))), h / 2 + int(std::lround(40 * std::sin(a))),
                     lead == 0 ? 10 : 7, lead == 0 ? 3 : lead < 3 ? 2 : 1);
            }
            frames.push_back(std::move(px));
        }
        ok &= SaveGif(root, "wui/loading.gif", w, h, palette, frames, 10);
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    // Without a folder argument it prints usage and exits with 2, distinct from the 1 that means
    // some asset failed.
    if (argc < 2) {
        std::fprintf(stderr, "usage: appassets <program folder>\n");
        return 2;
    }
    std::string root = argv[1];
    // Makes sure exactly one '/' separates the folder from Resources/, whether or not the argument
    // ended in one.
    if (root.back() != '/')
        root += '/';
    root += "Resources/";
    bool ok = true;

    const Rgba deep{8, 40, 90, 255}, sea{20, 110, 170, 255}, sand{200, 180, 120, 255};
    const Rgba gold{250, 200, 40, 255}, orange{245, 130, 40, 255}, white{255, 255, 255, 255};

    {
        // The splash: a sea-to-deep gradient, a 30-pixel sand strip at the bottom, three fish and
        // twelve bubbles.
        Picture bg(600, 360);
        bg.Gradient(sea, deep);
        bg.Fill(0, 330, 600, 30, sand);
        bg.Fish(160, 120, 90, orange);
        bg.Fish(430, 180, 60, gold);
        bg.Fish(300, 90, 40, Rgba{120, 220, 140, 255});
        // Bubble i sits at x 40 + 47i and y 60 + (73i mod 200) with radius 4 + (i mod 5); i = 3
        // gives (181, 79) with radius 7. Its alpha of 200 is stored as given.
        for (int i = 0; i < 12; ++i)
            bg.Ring(40 + i * 47, 60 + (i * 73) % 200, 4 + i % 5, 1, Rgba{200, 230, 255, 200});
        ok &= Save(bg, root, "splash/background.png");
        Picture back(400, 20);
        back.Fill(0, 0, 400, 20, Rgba{10, 20, 40, 255});
        back.Fill(1, 1, 398, 18, Rgba{30, 50, 80, 255});
        ok &= Save(back, root, "splash/bar_back.png");
        // Three slices: left cap, middle, right cap.
        Picture run(30, 20);
        // Gold, with a light band at rows 2 to 7 and 2-pixel orange caps at both ends.
        run.Fill(0, 0, 30, 20, gold);
        run.Fill(0, 2, 30, 6, Rgba{255, 240, 150, 255});
        run.Fill(0, 0, 2, 20, orange);
        run.Fill(28, 0, 2, 20, orange);
        ok &= Save(run, root, "splash/bar_run.png");
        Picture flag(24, 24);
        flag.Fill(2, 0, 2, 24, white);
        flag.Fill(4, 2, 16, 10, Rgba{220, 40, 40, 255});
        ok &= Save(flag, root, "splash/bar_flag.png");
    }
    {
        Picture frame(1280, 734);
        frame.Gradient(Rgba{30, 130, 190, 255}, Rgba{5, 30, 70, 255});
        // Seven light vertical bands, 40 wide, every 170 pixels from x 100.
        for (int i = 0; i < 7; ++i)
            frame.Fill(100 + i * 170, 0, 40, 734, Rgba{uint8_t(45 + i), 150, 205, 255});
        frame.Fill(0, 684, 1280, 50, sand);
        // Fish i sits at x 120 + 130i and y 150 + (97i mod 420), with length 50 + 25(i mod 4),
        // gold for odd i. i = 5 gives a 75-long gold fish at (770, 215).
        for (int i = 0; i < 9; ++i)
            frame.Fish(120 + i * 130, 150 + (i * 97) % 420, 50 + (i % 4) * 25, i % 2 ? gold : orange);
        ok &= Save(frame, root, "frame/background.png");
        Picture logo(256, 64);
        logo.Fill(0, 0, 256, 64, Rgba{0, 0, 0, 0});
        logo.Fish(128, 32, 120, gold);
        ok &= Save(logo, root, "frame/logo.png");
        Picture wave(256, 64);
        // Alpha varies as 60 + 50 sin(x/20 + y/9), between 10 and 110, over white.
        for (int x = 0; x < 256; ++x)
            for (int y = 0; y < 64; ++y)
                wave.Set(x, y, Rgba{255, 255, 255, uint8_t(60 + 50 * std::sin(x / 20.0 + y / 9.0))});
        ok &= Save(wave, root, "frame/wave.png");
    }
    {
        Picture arrow(32, 32);
        // Row y is filled from x 0 to y/2 + y/4: one pixel at the top and 17 on row 23. The first
        // and last pixel of each row and the whole last row are black outline.
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x <= y / 2 + y / 4; ++x)
                arrow.Set(x, y, x == 0 || x == y / 2 + y / 4 || y == 23 ? Rgba{0, 0, 0, 255} : white);
        ok &= Save(arrow, root, "cursor/arrow.png");
        Picture aim(48, 48);
        // A 3-wide ring from radius 17 to 20, plus four 4-pixel ticks from the edges that stop at
        // 16 and restart at 32, leaving the centre open.
        aim.Ring(24, 24, 20, 3, Rgba{255, 60, 60, 255});
        aim.Fill(22, 0, 4, 16, Rgba{255, 60, 60, 255});
        aim.Fill(22, 32, 4, 16, Rgba{255, 60, 60, 255});
        aim.Fill(0, 22, 16, 4, Rgba{255, 60, 60, 255});
        aim.Fill(32, 22, 16, 4, Rgba{255, 60, 60, 255});
        ok &= Save(aim, root, "cursor/aim.png");
        Picture icon(32, 32);
        icon.Fill(0, 0, 32, 32, deep);
        icon.Fish(16, 16, 26, gold);
        ok &= Save(icon, root, "icon.png");
    }
    ok &= ChatWindowArt(root);
    ok &= WebDialogArt(root);
    // The arguments are the length in ms, the start and end frequency in Hz, the decay, and the
    // level as a fraction of full scale.
    ok &= Tone(root, "snd/click.wav", 80, 1200, 900, 8, 0.4);
    ok &= Tone(root, "snd/fire.wav", 160, 600, 180, 6, 0.5);
    ok &= Tone(root, "snd/bomb.wav", 260, 220, 60, 5, 0.6);
    ok &= Tone(root, "snd/catch_m.wav", 300, 300, 500, 3, 0.5);
    ok &= Tone(root, "snd/catch_f.wav", 300, 600, 900, 3, 0.5);
    ok &= Tone(root, "snd/bgm.wav", 4000, 220, 330, 0.2, 0.15);
    // Exits 0 when every asset was written and 1 otherwise.
    return ok ? 0 : 1;
}
