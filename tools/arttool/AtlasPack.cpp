// The packing step: the small pictures of the listed families go into shared
// pages ("atlas/page<N>.png"), and each family's resource document then names
// its picture as a rectangle of a page. Images keep their names, so nothing
// that looks them up changes; draws that follow each other on the screen then
// use one texture, and the renderer sends them together.
#include "AtlasPack.h"

#include "tools/ReplaceFile.h"

#include <SDL.h>
#include <SDL_image.h>
#include <tinyxml2.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

const int kPage = 2048;
// Wide bars and full-screen backdrops keep their own textures: they would
// fill a page alone.
const int kMaxWidth = 1024;
const int kMaxHeight = 256;
// Each picture's edge pixels are repeated this far around it, so that a
// scaled or filtered draw samples the picture's own edge, as it would with a
// texture of its own, and never a neighbour.
const int kPad = 2;
const char* const kFolder = "atlas";

using Surface = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

struct Piece {
    size_t family = 0;
    tinyxml2::XMLElement* file = nullptr;  // the <image file=...> child to point at the page
    Surface pixels{nullptr, SDL_FreeSurface};
    int page = 0, x = 0, y = 0;
};

struct Document {
    std::string path;
    std::unique_ptr<tinyxml2::XMLDocument> xml;
};

// Shelves, tallest pictures first: simple, and tight enough for pictures of
// a few sizes.
class Shelves {
public:
    bool Place(int w, int h, int& page, int& x, int& y)
    {
        if (w > kPage || h > kPage) return false;
        if (shelfX_ + w > kPage) NextShelf();
        if (shelfY_ + h > kPage) {
            ++page_;
            shelfY_ = shelfX_ = shelfHeight_ = 0;
        }
        page = page_;
        x = shelfX_;
        y = shelfY_;
        shelfX_ += w;
        shelfHeight_ = std::max(shelfHeight_, h);
        return true;
    }
    int Pages() const { return shelfX_ == 0 && shelfY_ == 0 ? page_ : page_ + 1; }

private:
    void NextShelf()
    {
        shelfY_ += shelfHeight_;
        shelfX_ = shelfHeight_ = 0;
    }
    int page_ = 0, shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
};

// Copies the picture into the page at (x, y) and repeats its edges kPad wide.
void Blit(const SDL_Surface* from, SDL_Surface* page, int x, int y)
{
    const int w = from->w, h = from->h;
    auto* out = static_cast<uint8_t*>(page->pixels);
    const auto* in = static_cast<const uint8_t*>(from->pixels);
    for (int py = -kPad; py < h + kPad; ++py)
        for (int px = -kPad; px < w + kPad; ++px) {
            const int sx = std::clamp(px, 0, w - 1), sy = std::clamp(py, 0, h - 1);
            const int dx = x + px, dy = y + py;
            if (dx < 0 || dy < 0 || dx >= page->w || dy >= page->h) continue;
            std::copy_n(in + sy * from->pitch + sx * 4, 4, out + dy * page->pitch + dx * 4);
        }
}

} // namespace

bool PackAtlas(const std::string& resourcesDir, const std::vector<std::pair<std::string, std::string>>& drawn)
{
    std::vector<Document> documents;
    std::vector<Piece> pieces;
    for (size_t f = 0; f < drawn.size(); ++f) {
        Document doc{resourcesDir + drawn[f].first + ".xml", std::make_unique<tinyxml2::XMLDocument>()};
        if (doc.xml->Parse(drawn[f].second.c_str()) != tinyxml2::XML_SUCCESS) {
            std::cerr << "arttool: cannot read the drawn document of " << drawn[f].first << '\n';
            return false;
        }
        tinyxml2::XMLElement* root = doc.xml->FirstChildElement("resources");
        for (tinyxml2::XMLElement* e = root ? root->FirstChildElement("image") : nullptr; e;
             e = e->NextSiblingElement("image")) {
            // Only a picture that is one whole file; pieces of files stay as they are.
            tinyxml2::XMLElement* file = e->FirstChildElement("image");
            if (!file || file->NextSiblingElement() || !file->Attribute("file") || file->Attribute("width"))
                continue;
            Piece piece;
            piece.family = f;
            piece.file = file;
            SDL_Surface* raw = IMG_Load((resourcesDir + file->Attribute("file")).c_str());
            if (!raw) {
                std::cerr << "arttool: cannot read " << file->Attribute("file") << ": " << IMG_GetError() << '\n';
                return false;
            }
            piece.pixels.reset(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0));
            SDL_FreeSurface(raw);
            if (!piece.pixels) return false;
            if (piece.pixels->w > kMaxWidth || piece.pixels->h > kMaxHeight) continue;
            pieces.push_back(std::move(piece));
        }
        documents.push_back(std::move(doc));
    }

    // Family by family in the given order, so that the first families (the
    // screen's own) fill the first page; tallest first within each.
    std::vector<Piece*> order;
    for (Piece& p : pieces) order.push_back(&p);
    std::stable_sort(order.begin(), order.end(), [](const Piece* a, const Piece* b) {
        return a->family != b->family ? a->family < b->family : a->pixels->h > b->pixels->h;
    });
    Shelves shelves;
    for (Piece* p : order) {
        if (!shelves.Place(p->pixels->w + 2 * kPad, p->pixels->h + 2 * kPad, p->page, p->x, p->y)) return false;
        p->x += kPad;
        p->y += kPad;
    }

    std::error_code ec;
    std::filesystem::create_directories(resourcesDir + kFolder, ec);
    for (int page = 0; page < shelves.Pages(); ++page) {
        // A page is only as tall as its pictures need.
        int used = 0;
        for (const Piece& p : pieces)
            if (p.page == page) used = std::max(used, p.y + p.pixels->h + kPad);
        Surface surface(SDL_CreateRGBSurfaceWithFormat(0, kPage, used, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
        if (!surface) return false;
        SDL_FillRect(surface.get(), nullptr, 0);
        for (const Piece& p : pieces)
            if (p.page == page) Blit(p.pixels.get(), surface.get(), p.x, p.y);
        const std::string name = std::string(kFolder) + "/page" + std::to_string(page) + ".png";
        const bool saved = ReplaceFile(resourcesDir + name, [&](const std::string& temp) {
            return IMG_SavePNG(surface.get(), temp.c_str()) == 0;
        });
        if (!saved) {
            std::cerr << "arttool: cannot write " << name << ": " << IMG_GetError() << '\n';
            return false;
        }
        for (Piece& p : pieces) {
            if (p.page != page) continue;
            p.file->SetAttribute("file", name.c_str());
            p.file->SetAttribute("x", p.x);
            p.file->SetAttribute("y", p.y);
            p.file->SetAttribute("width", p.pixels->w);
            p.file->SetAttribute("height", p.pixels->h);
        }
    }
    for (Document& doc : documents)
        if (!ReplaceFile(doc.path, [&](const std::string& temp) {
                return doc.xml->SaveFile(temp.c_str()) == tinyxml2::XML_SUCCESS;
            })) {
            std::cerr << "arttool: cannot write " << doc.path << '\n';
            return false;
        }
    return true;
}
