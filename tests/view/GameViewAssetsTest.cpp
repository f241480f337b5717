// The built resource lists: every name once over all of them (the resource
// manager hands out the first it finds, so a second one would never be seen),
// the table screen's skill buttons get four-state strips of square cells, the
// side panels' tabs carry words, the fish book shows each kind's own fish, and
// the mission banners show centred where the table puts them.
#include "GameViewFixture.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <tinyxml2.h>

#include "clan/ImageFile.h"
#include "clan/ResourceManager.h"
#include "tools/arttool/FishBookLayout.h"

#include <filesystem>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// The build folder is the nearest folder above the test that holds the program.
std::string BuiltResources()
{
    std::filesystem::path at = std::filesystem::canonical("/proc/self/exe").parent_path();
    for (; at.has_relative_path(); at = at.parent_path())
        if (std::filesystem::is_directory(at / "game/bin/Resources"))
            return (at / "game/bin/Resources/").string();
    return "/nonexistent/";
}

// The resource lists of the folder: the XML files whose root is <resources>.
std::map<std::string, tinyxml2::XMLDocument> ResourceLists(const std::string& dir)
{
    std::map<std::string, tinyxml2::XMLDocument> lists;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".xml")
            continue;
        tinyxml2::XMLDocument& doc = lists[entry.path().filename().string()];
        if (doc.LoadFile(entry.path().c_str()) != tinyxml2::XML_SUCCESS || !doc.RootElement() ||
            std::string(doc.RootElement()->Name()) != "resources")
            lists.erase(entry.path().filename().string());
    }
    return lists;
}

TEST(GameViewAssets, EveryResourceNameIsListedOnce)
{
    const std::string dir = BuiltResources();
    if (!std::ifstream(dir + "gameview.xml"))
        FAIL() << "no built art in " << dir;
    const auto lists = ResourceLists(dir);
    EXPECT_GE(lists.size(), 8u) << "resources.xml and the art tool's seven lists";
    std::map<std::string, std::string> seen;
    for (const auto& list : lists) {
        for (const tinyxml2::XMLElement* e = list.second.RootElement()->FirstChildElement(); e;
             e = e->NextSiblingElement()) {
            const char* name = e->Attribute("name");
            if (!name)
                continue;
            const auto inserted = seen.emplace(name, list.first);
            EXPECT_TRUE(inserted.second) << name << " in " << list.first << " and " << inserted.first->second;
        }
    }
}

TEST(GameViewAssets, SkillButtonsAreFourStatesOfSquareCells)
{
    const std::string dir = BuiltResources();
    if (!std::ifstream(dir + "gameview.xml"))
        FAIL() << "no built art in " << dir;
    tinyxml2::XMLDocument list;
    ASSERT_EQ(list.LoadFile((dir + "gameview.xml").c_str()), tinyxml2::XML_SUCCESS);
    for (const char* name : {"rune_frozen_button", "rune_rapid_button", "rune_lock_button", "rune_summon_button"}) {
        const tinyxml2::XMLElement* found = nullptr;
        for (const tinyxml2::XMLElement* e = list.RootElement()->FirstChildElement(); e && !found;
             e = e->NextSiblingElement())
            if (e->Attribute("name", name))
                found = e;
        ASSERT_NE(found, nullptr) << name;
        const tinyxml2::XMLElement* image = found->FirstChildElement("image");
        ASSERT_NE(image, nullptr) << name;
        // A picture packed into a shared page names its rectangle; a whole
        // file's PNG header gives its size.
        int w = image->IntAttribute("width"), h = image->IntAttribute("height");
        if (!image->Attribute("width")) {
            std::ifstream png(dir + image->Attribute("file"), std::ios::binary);
            unsigned char header[24] = {};
            ASSERT_TRUE(png.read(reinterpret_cast<char*>(header), sizeof header)) << name;
            w = header[16] << 24 | header[17] << 16 | header[18] << 8 | header[19];
            h = header[20] << 24 | header[21] << 16 | header[22] << 8 | header[23];
        }
        ASSERT_GT(h, 0) << name;
        EXPECT_EQ(w, 4 * h) << name;
    }
}

// The picture `name` of the built lists as RGBA rows (a packed one cut out of its page).
struct Picture {
    int w = 0, h = 0;
    std::vector<uint32_t> rgba;  // 0xRRGGBBAA
    uint32_t At(int x, int y) const { return rgba[size_t(y) * size_t(w) + size_t(x)]; }
};

// The w x h rectangle at (x0, y0) of a PNG file (the whole file for a w of 0),
// cut to the file; empty when it cannot be read.
Picture FilePicture(const std::string& path, int x0 = 0, int y0 = 0, int w = 0, int h = 0)
{
    Picture out;
    std::string error;
    SDL_Surface* file = clan::load_image_surface(path, error);
    SDL_Surface* rgba = file ? SDL_ConvertSurfaceFormat(file, SDL_PIXELFORMAT_RGBA8888, 0) : nullptr;
    SDL_FreeSurface(file);
    if (!rgba)
        return out;
    out.w = std::min(w ? w : rgba->w, rgba->w - x0);
    out.h = std::min(h ? h : rgba->h, rgba->h - y0);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x)
            out.rgba.push_back(
                static_cast<const uint32_t*>(rgba->pixels)[size_t(y0 + y) * size_t(rgba->pitch / 4) + size_t(x0 + x)]);
    SDL_FreeSurface(rgba);
    return out;
}

Picture BuiltPicture(const std::string& dir, const std::string& name)
{
    for (auto& list : ResourceLists(dir))
        for (const tinyxml2::XMLElement* e = list.second.RootElement()->FirstChildElement(); e;
             e = e->NextSiblingElement()) {
            const tinyxml2::XMLElement* image = e->FirstChildElement("image");
            if (!e->Attribute("name", name.c_str()) || !image || !image->Attribute("file"))
                continue;
            return FilePicture(dir + image->Attribute("file"), image->IntAttribute("x"), image->IntAttribute("y"),
                               image->IntAttribute("width"), image->IntAttribute("height"));
        }
    return Picture();
}

// Rows of the area that cross at least three separate runs of white ink:
// written characters do on many rows; a star, a coin or a bolt never does.
int RowsOfWriting(const Picture& p, int left, int top, int right, int bottom)
{
    int rows = 0;
    for (int y = top; y < bottom; ++y) {
        int runs = 0;
        bool inInk = false;
        for (int x = left; x < right; ++x) {
            const uint32_t c = p.At(x, y);
            const bool ink = (c >> 24) > 200 && ((c >> 16) & 0xff) > 200 && ((c >> 8) & 0xff) > 200 && (c & 0xff) > 128;
            runs += ink && !inInk;
            inInk = ink;
        }
        rows += runs >= 3;
    }
    return rows;
}

TEST(GameViewAssets, TheSidePanelsAtTheEdgeNameThemselves)
{
    const std::string dir = BuiltResources();
    if (!std::ifstream(dir + "gameview.xml"))
        FAIL() << "no built art in " << dir;
    // The lottery and unlock tabs carry their names down the tab; the mission
    // panel's expand button stands on its tab, so each reward face names it above its badge.
    const struct {
        const char* name;
        int left, top, right, bottom;
    } cases[] = {{"lottery_tab_back", 0, 0, 40, 56},
                 {"unlockcannon_tab_back", 0, 0, 40, 56},
                 {"mission_expand_layer_btn_fish_gold", 0, 0, 72, 26},
                 {"mission_expand_layer_btn_cannon_patch", 0, 0, 72, 26},
                 {"mission_expand_layer_btn_auto_fire", 0, 0, 72, 26}};
    for (const auto& c : cases) {
        const Picture p = BuiltPicture(dir, c.name);
        ASSERT_GE(p.w, c.right) << c.name;
        ASSERT_GE(p.h, c.bottom) << c.name;
        EXPECT_GE(RowsOfWriting(p, c.left, c.top, c.right, c.bottom), 6) << c.name;
    }
}

// A picture in floats, colours not premultiplied.
struct Paint {
    int w = 0, h = 0;
    std::vector<float> rgba;
    float* At(int x, int y) { return &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4]; }
    const float* At(int x, int y) const { return &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4]; }
};

Paint ToPaint(const Picture& p, int left, int top, int w, int h)
{
    Paint out;
    out.w = w;
    out.h = h;
    for (int y = top; y < top + h; ++y)
        for (int x = left; x < left + w; ++x) {
            const uint32_t c = p.At(x, y);
            for (int shift : {24, 16, 8, 0})
                out.rgba.push_back(float((c >> shift) & 0xff) / 255.f);
        }
    return out;
}

// The picture's top-left w x h cell cut to the box that holds its paint;
// empty when it holds none.
Paint Trimmed(const Picture& p, int w, int h)
{
    int left = w, top = h, right = -1, bottom = -1;
    for (int y = 0; y < std::min(h, p.h); ++y)
        for (int x = 0; x < std::min(w, p.w); ++x)
            if (p.At(x, y) & 0xff) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    return right < 0 ? Paint() : ToPaint(p, left, top, right - left + 1, bottom - top + 1);
}

// The first swimming frame of every kind, each cut to its paint; none when the art is missing.
std::vector<Paint> FishFrames(const std::string& dir)
{
    std::vector<Paint> frames;
    tinyxml2::XMLDocument list;
    if (list.LoadFile((dir + "fish.xml").c_str()) != tinyxml2::XML_SUCCESS)
        return frames;
    for (int kind = 0;; ++kind) {
        const std::string name = "fish_normal_" + std::to_string(kind);
        const tinyxml2::XMLElement* image = nullptr;
        for (const tinyxml2::XMLElement* e = list.RootElement()->FirstChildElement(); e && !image;
             e = e->NextSiblingElement())
            if (e->Attribute("name", name.c_str()))
                image = e->FirstChildElement("image");
        const tinyxml2::XMLElement* grid = image ? image->FirstChildElement("grid") : nullptr;
        int w = 0, h = 0;
        if (!grid || std::sscanf(grid->Attribute("size") ? grid->Attribute("size") : "", "%d,%d", &w, &h) != 2)
            return frames;
        const Picture strip = FilePicture(dir + image->Attribute("file"), 0, 0, w, h);
        if (strip.rgba.empty())
            return frames;
        frames.push_back(Trimmed(strip, strip.w, strip.h));
    }
}

// The fish fitted into a w x h place (proportions kept, centred, never
// enlarged), premultiplied: each pixel the average of the fish's area under it.
Paint Fitted(const Paint& fish, int w, int h)
{
    Paint out;
    out.w = w;
    out.h = h;
    out.rgba.assign(size_t(w * h) * 4, 0.f);
    const float scale = std::min({1.f, float(w) / float(fish.w), float(h) / float(fish.h)});
    const float x0 = (float(w) - float(fish.w) * scale) / 2, y0 = (float(h) - float(fish.h) * scale) / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float sx0 = std::max(0.f, (float(x) - x0) / scale), sx1 = std::min(float(fish.w), (float(x) + 1 - x0) / scale);
            const float sy0 = std::max(0.f, (float(y) - y0) / scale), sy1 = std::min(float(fish.h), (float(y) + 1 - y0) / scale);
            float* o = out.At(x, y);
            for (int sy = int(sy0); float(sy) < sy1; ++sy)
                for (int sx = int(sx0); float(sx) < sx1; ++sx) {
                    const float k = (std::min(sy1, sy + 1.f) - std::max(sy0, float(sy))) *
                                    (std::min(sx1, sx + 1.f) - std::max(sx0, float(sx))) * scale * scale;
                    const float* c = fish.At(sx, sy);
                    for (int i = 0; i < 3; ++i)
                        o[i] += c[i] * c[3] * k;
                    o[3] += c[3] * k;
                }
        }
    return out;
}

// Mean colour difference between a fitted fish laid over the background the
// picture shows beside its place (row by row) and what the picture shows there.
float Difference(const Paint& fitted, const std::vector<const float*>& rowBackground, const Paint& shown)
{
    float d = 0;
    const float* o = fitted.rgba.data();
    const float* p = shown.rgba.data();
    for (int y = 0; y < fitted.h; ++y) {
        const float* bg = rowBackground[size_t(y)];
        for (int x = 0; x < fitted.w; ++x, o += 4, p += 4) {
            const float a = std::min(1.f, o[3]), ba = bg[3] * (1 - a), outA = a + ba;
            for (int i = 0; i < 3; ++i)
                d += std::fabs((outA > 0 ? (o[i] + bg[i] * ba) / outA : 0) - p[i]);
        }
    }
    return d / float(fitted.w * fitted.h * 3);
}

// The kind whose fish, fitted into the place, looks most like what the picture
// shows there; fitted: each kind's fish fitted to the place's size.
int KindShown(const std::vector<Paint>& fitted, const Picture& picture, int left, int top, int backgroundX)
{
    const int w = fitted[0].w, h = fitted[0].h;
    const Paint shown = ToPaint(picture, left, top, w, h);
    // The box behind the fish shades from top to bottom only: its colour
    // beside the place stands for the background of each row.
    const Paint beside = ToPaint(picture, backgroundX, top, 1, h);
    std::vector<const float*> rows;
    for (int y = 0; y < h; ++y)
        rows.push_back(beside.At(0, y));
    int best = -1;
    float bestDifference = 1e9f;
    for (size_t kind = 0; kind < fitted.size(); ++kind) {
        const float d = Difference(fitted[kind], rows, shown);
        if (d < bestDifference)
            best = int(kind), bestDifference = d;
    }
    return best;
}

TEST(GameViewAssets, EveryFishBookEntryAndBossCardShowsItsKindsOwnFish)
{
    using namespace fishbook;
    const std::string dir = BuiltResources();
    if (!std::ifstream(dir + "gameview.xml") || !std::ifstream(dir + "fish.xml"))
        FAIL() << "no built art in " << dir;
    const std::vector<Paint> fishes = FishFrames(dir);
    ASSERT_EQ(fishes.size(), 40u) << "a swimming strip for every kind";
    std::vector<Paint> entries, cards;
    for (const Paint& fish : fishes) {
        ASSERT_GT(fish.w, 0);
        entries.push_back(Fitted(fish, kPictureW, kPictureH));
        cards.push_back(Fitted(fish, kBossPictureW, kBossPictureH));
    }
    const Picture book = BuiltPicture(dir, "fish_book");
    ASSERT_GE(book.w, EntryLeft(kColumns - 1) + kBoxW);
    ASSERT_GE(book.h, EntryTop(kRows - 1) + kBoxH);
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kColumns; ++col) {
            const int left = EntryLeft(col) + kPictureX, top = EntryTop(row) + kPictureY;
            EXPECT_EQ(KindShown(entries, book, left, top, EntryLeft(col) + kPictureX / 2),
                      EntryKind(row, col))
                << "box " << row << "," << col;
        }
    for (int i = 0; i < kBosses; ++i) {
        const Picture card = BuiltPicture(dir, "fish_book_boss_" + std::to_string(i));
        ASSERT_EQ(card.w, kBossW);
        ASSERT_EQ(card.h, kBossH);
        EXPECT_EQ(KindShown(cards, card, kBossPictureX, kBossPictureY, kBossPictureX + kBossPictureW + 1),
                  kFirstBoss + i)
            << "fish_book_boss_" << i;
    }
}

// The picture laid over mid grey, premultiplied or not.
Paint OverGrey(const Paint& p, bool premultiplied)
{
    Paint out = p;
    for (size_t i = 0; i < out.rgba.size(); i += 4) {
        float* c = &out.rgba[i];
        const float a = std::min(1.f, c[3]);
        for (int k = 0; k < 3; ++k)
            c[k] = c[k] * (premultiplied ? 1 : a) + 0.5f * (1 - a);
        c[3] = 1;
    }
    return out;
}

// The largest colour difference of any pixel of two opaque pictures of one size.
float LargestDifference(const Paint& a, const Paint& b)
{
    float d = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i)
        d = std::max(d, std::fabs(a.rgba[i] - b.rgba[i]));
    return d;
}

// The largest difference of the two pictures' mean colours, channel by channel.
float MeanColourDifference(const Paint& a, const Paint& b)
{
    float d = 0;
    for (int k = 0; k < 3; ++k) {
        double sa = 0, sb = 0;
        for (size_t i = size_t(k); i < a.rgba.size(); i += 4) {
            sa += a.rgba[i];
            sb += b.rgba[i];
        }
        d = std::max(d, float(std::fabs(sa - sb) / double(a.rgba.size() / 4)));
    }
    return d;
}

TEST(GameViewAssets, EachEmoticonShowsOnTheTableTheFaceItsChatButtonShows)
{
    const std::string dir = BuiltResources();
    if (!std::ifstream(dir + "gameview.xml") || !std::ifstream(dir + "Images/chatlayer/emoticon_0.png"))
        FAIL() << "no built art in " << dir;
    // Both are strips of four cells: the sprite's frames (the first at rest)
    // and the button's states (the first its normal look).
    std::vector<Paint> table, chat;
    for (int i = 0;; ++i) {
        const Picture button = FilePicture(dir + "Images/chatlayer/emoticon_" + std::to_string(i) + ".png");
        if (button.rgba.empty())
            break;
        chat.push_back(OverGrey(Trimmed(button, button.w / 4, button.h), false));
        const Picture sprite = BuiltPicture(dir, "sprite_emoticon_" + std::to_string(i));
        ASSERT_FALSE(sprite.rgba.empty()) << "sprite_emoticon_" << i;
        table.push_back(Trimmed(sprite, sprite.w / 4, sprite.h));
        ASSERT_GT(table.back().w, chat.back().w) << "the table's face is the larger";
        ASSERT_EQ(chat.back().w, chat[0].w);
        ASSERT_EQ(chat.back().h, chat[0].h);
    }
    ASSERT_EQ(chat.size(), 8u) << "one button for each of Alt+1 to Alt+8";
    // The table's face at the button's scale differs from that button's face
    // by little more than rounding anywhere and has its colour, and differs
    // from every other button's face by a mouth or an eye somewhere.
    for (size_t i = 0; i < table.size(); ++i) {
        const Paint scaled = OverGrey(Fitted(table[i], chat[0].w, chat[0].h), true);
        for (size_t j = 0; j < chat.size(); ++j) {
            if (i == j) {
                EXPECT_LT(LargestDifference(scaled, chat[j]), 0.3f) << "sprite_emoticon_" << i;
                // A face of another skin stays within that of every pixel,
                // yet moves the colour of the whole face (0.004 at most when
                // the skins match; 0.15 when they differ by 0.25 a channel).
                EXPECT_LT(MeanColourDifference(scaled, chat[j]), 0.03f) << "sprite_emoticon_" << i << "'s skin";
            } else {
                EXPECT_GT(LargestDifference(scaled, chat[j]), 0.3f) << "sprite_emoticon_" << i << " and button " << j;
            }
        }
    }
}

// The table with the built art's banner sprites and pictures; anything else is
// the fixture's blank of a size.
struct BuiltBanners : viewtest::GameViewFixture {
    clan::ResourceManager resources{clan::XMLResourceDocument(BuiltResources() + "gameview.xml")};

    BuiltBanners()
    {
        const SceneResources blanks = GetSceneResources();
        SceneResources r = blanks;
        r.sprite = [this, blanks](const std::string& name) {
            return resources.find_resource(name) ? clan::Sprite::resource(canvas, name, resources) : blanks.GetSprite(name);
        };
        r.image = [this, blanks](const std::string& name) {
            return resources.find_resource(name) ? clan::Image::resource(canvas, name, resources) : blanks.GetImage(name);
        };
        SetSceneResources(r);
    }
    // What shows of the quads drawn from the texture (those of a source size
    // when one is given): their boxes cut by their clips.
    std::vector<clan::Rectf> Shown(const std::string& texture, clan::Size source = clan::Size()) const
    {
        std::vector<clan::Rectf> out;
        for (const clan::DrawRecord& d : canvas.records_of_texture(texture)) {
            if (source.width && clan::Sizef(source) != d.src.get_size())
                continue;
            clan::Rectf r = d.dest;
            if (d.clipped)
                r = r.intersected(clan::Rectf(d.clip));
            out.push_back(r);
        }
        return out;
    }
};

TEST_F(BuiltBanners, MissionBannersShowCentredOnTheTable)
{
    if (!std::ifstream(BuiltResources() + "gameview.xml"))
        FAIL() << "no built art in " << BuiltResources();
    Play(0, 1);
    const uint16_t kNoChair = 0xFFFF;
    auto end = [this](uint16_t chair) { Game(GameClient::kMsgMissionEnd, lobbywire::Bytes().U16(chair)); };
    const struct {
        const char* banner;
        std::function<void()> play;
    } cases[] = {
        {"mission_start", [&] { Feed(server->MissionStart()); }},
        {"mission_completed", [&] { end(0); }},
        {"mission_someone_complete", [&] { Feed(server->MissionStart()), end(2); }},
        {"mission_end", [&] { Feed(server->MissionStart()), end(kNoChair); }},
    };
    const clan::Size frame = clan::Sprite::resource(canvas, "mission_start", resources).get_size();
    ASSERT_GT(frame.width, 0);
    // The plate is packed into a page of pictures.
    const clan::Image back = clan::Image::resource(canvas, "mission_prompt_back", resources);
    ASSERT_FALSE(back.is_null());
    for (const auto& c : cases) {
        c.play();
        canvas.clear_records();
        manager.render();
        const std::vector<clan::Rectf> shown = Shown(c.banner);
        ASSERT_EQ(shown.size(), 1u) << c.banner;
        const clan::Rectf& r = shown[0];
        EXPECT_EQ(r.get_width(), float(frame.width)) << c.banner << ": all of it shows";
        EXPECT_EQ(r.get_height(), float(frame.height)) << c.banner;
        EXPECT_NEAR((r.left + r.right) / 2, 640, 2) << c.banner;
        EXPECT_NEAR((r.top + r.bottom) / 2, 365, 2) << c.banner;
        // The dim plate behind it frames it evenly.
        const std::vector<clan::Rectf> plate = Shown(back.get_texture().get_name(), back.get_size());
        ASSERT_EQ(plate.size(), 1u) << c.banner;
        EXPECT_NEAR((plate[0].left + plate[0].right) / 2, 640, 2) << c.banner;
        EXPECT_NEAR((plate[0].top + plate[0].bottom) / 2, 365, 2) << c.banner;
        EXPECT_EQ(plate[0].intersected(r), r) << c.banner << ": inside the plate";
    }
}

} // namespace
