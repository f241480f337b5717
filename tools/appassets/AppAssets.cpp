// Draws the application frame's pictures (splash, cursors, frame background,
// icon) and writes its sounds (short tones) under a program folder.
#include <SDL.h>
#include <SDL_image.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

struct Rgba {
    uint8_t r, g, b, a;
};

class Picture {
public:
    Picture(int w, int h) : s_(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)) {}
    ~Picture() { SDL_FreeSurface(s_); }
    int w() const { return s_->w; }
    int h() const { return s_->h; }
    void Set(int x, int y, Rgba c)
    {
        if (x < 0 || y < 0 || x >= s_->w || y >= s_->h)
            return;
        uint8_t* p = static_cast<uint8_t*>(s_->pixels) + y * s_->pitch + x * 4;
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
    }
    void Fill(int x0, int y0, int w, int h, Rgba c)
    {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                Set(x, y, c);
    }
    void Disc(int cx, int cy, int r, Rgba c)
    {
        for (int y = -r; y <= r; ++y)
            for (int x = -r; x <= r; ++x)
                if (x * x + y * y <= r * r)
                    Set(cx + x, cy + y, c);
    }
    void Ring(int cx, int cy, int r, int width, Rgba c)
    {
        for (int y = -r; y <= r; ++y)
            for (int x = -r; x <= r; ++x) {
                int d = x * x + y * y;
                if (d <= r * r && d >= (r - width) * (r - width))
                    Set(cx + x, cy + y, c);
            }
    }
    // A vertical gradient from top to bottom colour.
    void Gradient(Rgba top, Rgba bottom)
    {
        for (int y = 0; y < h(); ++y) {
            float t = h() > 1 ? float(y) / float(h() - 1) : 0;
            Rgba c{uint8_t(top.r + (bottom.r - top.r) * t), uint8_t(top.g + (bottom.g - top.g) * t),
                   uint8_t(top.b + (bottom.b - top.b) * t), 255};
            Fill(0, y, w(), 1, c);
        }
    }
    // A simple fish: an ellipse body and a triangle tail, facing right.
    void Fish(int cx, int cy, int len, Rgba c)
    {
        int a = len / 2, b = len / 4;
        for (int y = -b; y <= b; ++y)
            for (int x = -a; x <= a; ++x)
                if (float(x * x) / float(a * a) + float(y * y) / float(b * b) <= 1.0f)
                    Set(cx + x, cy + y, c);
        for (int x = 0; x < len / 3; ++x)
            for (int y = -x / 2; y <= x / 2; ++y)
                Set(cx - a - x + 2, cy + y, c);
        Disc(cx + a / 2, cy - b / 3, std::max(1, len / 20), Rgba{20, 20, 30, 255});
    }
    bool Save(const std::string& path) const { return IMG_SavePNG(s_, path.c_str()) == 0; }

private:
    SDL_Surface* s_;
};

void MakeDirs(const std::string& path)
{
    for (size_t i = 1; i < path.size(); ++i)
        if (path[i] == '/')
            mkdir(path.substr(0, i).c_str(), 0755);
}

bool Save(const Picture& p, const std::string& root, const std::string& rel)
{
    MakeDirs(root + rel);
    if (!p.Save(root + rel)) {
        std::fprintf(stderr, "appassets: cannot write %s: %s\n", rel.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

// Mono 16-bit PCM: a tone gliding from f0 to f1 with a decaying envelope.
bool Tone(const std::string& root, const std::string& rel, int ms, double f0, double f1, double decay, double level)
{
    const uint32_t rate = 22050;
    const uint32_t n = rate * static_cast<uint32_t>(ms) / 1000;
    std::string out;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(char(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { out.push_back(char(v)); out.push_back(char(v >> 8)); };
    out += "RIFF";
    u32(36 + n * 2);
    out += "WAVEfmt ";
    u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    out += "data";
    u32(n * 2);
    double phase = 0;
    for (uint32_t i = 0; i < n; ++i) {
        double t = double(i) / n;
        phase += 2 * M_PI * (f0 + (f1 - f0) * t) / rate;
        double env = std::exp(-decay * t) * std::min(1.0, i / 200.0);
        u16(uint16_t(int16_t(std::sin(phase) * env * level * 32767)));
    }
    MakeDirs(root + rel);
    std::ofstream f(root + rel, std::ios::binary);
    f << out;
    return bool(f);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: appassets <program folder>\n");
        return 2;
    }
    std::string root = argv[1];
    if (root.back() != '/')
        root += '/';
    root += "Resources/";
    bool ok = true;

    const Rgba deep{8, 40, 90, 255}, sea{20, 110, 170, 255}, sand{200, 180, 120, 255};
    const Rgba gold{250, 200, 40, 255}, orange{245, 130, 40, 255}, white{255, 255, 255, 255};

    {
        Picture bg(600, 360);
        bg.Gradient(sea, deep);
        bg.Fill(0, 330, 600, 30, sand);
        bg.Fish(160, 120, 90, orange);
        bg.Fish(430, 180, 60, gold);
        bg.Fish(300, 90, 40, Rgba{120, 220, 140, 255});
        for (int i = 0; i < 12; ++i)
            bg.Ring(40 + i * 47, 60 + (i * 73) % 200, 4 + i % 5, 1, Rgba{200, 230, 255, 200});
        ok &= Save(bg, root, "splash/background.png");
        Picture back(400, 20);
        back.Fill(0, 0, 400, 20, Rgba{10, 20, 40, 255});
        back.Fill(1, 1, 398, 18, Rgba{30, 50, 80, 255});
        ok &= Save(back, root, "splash/bar_back.png");
        // Three slices: left cap, middle, right cap.
        Picture run(30, 20);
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
        for (int i = 0; i < 7; ++i)
            frame.Fill(100 + i * 170, 0, 40, 734, Rgba{uint8_t(45 + i), 150, 205, 255});
        frame.Fill(0, 684, 1280, 50, sand);
        for (int i = 0; i < 9; ++i)
            frame.Fish(120 + i * 130, 150 + (i * 97) % 420, 50 + (i % 4) * 25, i % 2 ? gold : orange);
        ok &= Save(frame, root, "frame/background.png");
        Picture logo(256, 64);
        logo.Fill(0, 0, 256, 64, Rgba{0, 0, 0, 0});
        logo.Fish(128, 32, 120, gold);
        ok &= Save(logo, root, "frame/logo.png");
        Picture wave(256, 64);
        for (int x = 0; x < 256; ++x)
            for (int y = 0; y < 64; ++y)
                wave.Set(x, y, Rgba{255, 255, 255, uint8_t(60 + 50 * std::sin(x / 20.0 + y / 9.0))});
        ok &= Save(wave, root, "frame/wave.png");
    }
    {
        Picture arrow(32, 32);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x <= y / 2 + y / 4; ++x)
                arrow.Set(x, y, x == 0 || x == y / 2 + y / 4 || y == 23 ? Rgba{0, 0, 0, 255} : white);
        ok &= Save(arrow, root, "cursor/arrow.png");
        Picture aim(48, 48);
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
    ok &= Tone(root, "snd/click.wav", 80, 1200, 900, 8, 0.4);
    ok &= Tone(root, "snd/fire.wav", 160, 600, 180, 6, 0.5);
    ok &= Tone(root, "snd/bomb.wav", 260, 220, 60, 5, 0.6);
    ok &= Tone(root, "snd/catch_m.wav", 300, 300, 500, 3, 0.5);
    ok &= Tone(root, "snd/catch_f.wav", 300, 600, 900, 3, 0.5);
    ok &= Tone(root, "snd/bgm.wav", 4000, 220, 330, 0.2, 0.15);
    return ok ? 0 : 1;
}
