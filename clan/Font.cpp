/*
 * Opens TrueType fonts through SDL_ttf, chooses the file with fontconfig, and measures and renders
 * UTF-8 text. An empty typeface or one of the listed Windows aliases is looked up as the bundled
 * CJK family. Copies of a Font share one Impl, which closes the TTF_Font when the last copy goes.
 * Any failure leaves a null Font whose queries return zeros or empty values. Resource fonts are
 * read from a "font" node, or its "ttf" child, and cached under "font:" plus the name.
 */
#include "clan/Font.h"
#include "clan/SurfacePixels.h"

#include "clan/Canvas.h"
#include "clan/Log.h"
#include "clan/ResourceManager.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

namespace clan {

namespace {

// The CJK font the install script brings; the Windows typefaces map to it.
const char* const kCjkFamily = "WenQuanYi Micro Hei";

// These are the typeface names that find_font_file and find_font_file_for send to kCjkFamily.
bool is_chinese_alias(const std::string& face) {
    return face == "宋体" || face == "黑体" || face == "微软雅黑" || face == "粗体" || face == "SimSun" ||
           face == "SimHei" || face == "Microsoft YaHei";
}

// The code points of a UTF-8 text; malformed bytes are skipped.
FcCharSet* text_charset(const std::string& text) {
    FcCharSet* set = FcCharSetCreate();
    const auto* p = reinterpret_cast<const FcChar8*>(text.data());
    int left = static_cast<int>(text.size());
    while (left > 0) {
        FcChar32 c = 0;
        int n = FcUtf8ToUcs4(p, &c, left);
        // FcUtf8ToUcs4 could not decode here, so one byte is skipped and decoding resumes at the
        // next.
        if (n <= 0) {
            ++p;
            --left;
            continue;
        }
        // Code points up to 0x20, that is space and the control characters, are left out of the
        // set.
        if (c > 0x20) FcCharSetAddChar(set, c);
        p += n;
        left -= n;
    }
    return set;
}

// The best font file for a family; with a text, fontconfig ranks coverage of
// its characters above the family name, so a face without those glyphs loses.
std::string match_font(const std::string& family, bool bold, const std::string& text = std::string()) {
    // The static cache is shared across threads, so the mutex is held for the whole lookup,
    // fontconfig calls included. An empty path is cached too, so a family that fails is not
    // searched again.
    static std::mutex mutex;
    static std::map<std::tuple<std::string, bool, std::string>, std::string> cache;
    std::lock_guard<std::mutex> lock(mutex);
    auto key = std::make_tuple(family, bold, text);
    if (auto it = cache.find(key); it != cache.end()) return it->second;

    std::string path;
    if (FcInit()) {
        FcPattern* pat = FcPatternCreate();
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        if (!text.empty()) {
            FcCharSet* chars = text_charset(text);
            FcPatternAddCharSet(pat, FC_CHARSET, chars);
            FcCharSetDestroy(chars);
        }
        // Config and default substitution fill in what the pattern leaves open before FcFontMatch
        // ranks the installed fonts.
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(nullptr, pat, &result)) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
                path = reinterpret_cast<const char*>(file);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pat);
    }
    cache[key] = path;
    return path;
}

bool ensure_ttf() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        // This runs once per process, and SDL_ttf is not started again if it already runs. A
        // failure is logged once, then returned on every later call.
        ok = TTF_WasInit() > 0 || TTF_Init() == 0;
        if (!ok) log_line(std::string("Cannot start SDL_ttf: ") + TTF_GetError());
    });
    return ok;
}

} // namespace

struct Font::Impl {
    FontDescription desc;
    std::string path;
    TTF_Font* font = nullptr;
    ~Impl() {
        if (font) TTF_CloseFont(font);
    }
};

std::string Font::find_font_file(const std::string& typeface, bool bold) {
    if (typeface.empty() || is_chinese_alias(typeface)) return match_font(kCjkFamily, bold);
    return match_font(typeface, bold);
}

std::string Font::find_font_file_for(const std::string& typeface, const std::string& text, bool bold) {
    return match_font(typeface.empty() || is_chinese_alias(typeface) ? kCjkFamily : typeface, bold, text);
}

Font::Font(const FontDescription& desc) {
    if (!ensure_ttf()) return;
    // Weight 700 or more, or the alias compared here, gives bold; for example, weight 600 stays
    // regular.
    const bool bold = desc.weight >= 700 || desc.typeface == "粗体";
    const std::string path = find_font_file(desc.typeface, bold);
    if (path.empty()) {
        log_line("No font file for typeface \"" + desc.typeface + "\"");
        return;
    }
    // A height of zero or below becomes 12, and that value is what get_description later reports.
    const int height = desc.height > 0 ? desc.height : 12;
    TTF_Font* f = TTF_OpenFont(path.c_str(), height);
    if (!f) {
        log_line("Cannot open font " + path + ": " + TTF_GetError());
        return;
    }
    int style = TTF_STYLE_NORMAL;
    if (bold) style |= TTF_STYLE_BOLD;
    if (desc.italic) style |= TTF_STYLE_ITALIC;
    TTF_SetFontStyle(f, style);
    impl_ = std::make_shared<Impl>();
    impl_->desc = desc;
    impl_->desc.height = height;
    impl_->path = path;
    impl_->font = f;
}

Font::Font(Canvas&, const FontDescription& desc) : Font(desc) {}

Font::Font(Canvas&, const std::string& typeface, int height) : Font(FontDescription{typeface, height, 400, false}) {}

Font Font::resource(Canvas&, const std::string& name, const ResourceManager& resources) {
    Font cached;
    const std::string key = "font:" + name;
    // A font already built for this name comes from the cache. Only non-null fonts are stored, so
    // a failed one is retried on each call.
    if (resources.get_cache(key, cached)) return cached;
    const XMLResourceNode* node = resources.find_resource(name);
    if (!node || node->type != "font") {
        log_line("Font resource not found: " + name);
        return Font();
    }
    // Attributes come from the first ttf child when there is one, otherwise from the font element
    // itself.
    const ResourceElement* ttf = node->element->first_child("ttf");
    const ResourceElement& e = ttf ? *ttf : *node->element;
    FontDescription d;
    d.typeface = e.get_attribute("typeface");
    d.height = e.get_attribute_int("height", 12);
    d.weight = e.get_attribute_int("weight", 400);
    d.italic = e.get_attribute_bool("italic");
    Font f(d);
    if (!f.is_null()) resources.set_cache(key, f);
    return f;
}

bool Font::is_null() const { return !impl_; }

const FontDescription& Font::get_description() const {
    static const FontDescription empty;
    return impl_ ? impl_->desc : empty;
}

std::string Font::get_file_path() const { return impl_ ? impl_->path : std::string(); }

Size Font::get_text_size(const std::string& text) const {
    if (!impl_) return Size();
    int w = 0, h = 0;
    // A failed measurement gives width 0, but the height is always the font's line height, even
    // for empty text.
    if (!text.empty() && TTF_SizeUTF8(impl_->font, text.c_str(), &w, &h) != 0) w = 0;
    return Size(w, TTF_FontHeight(impl_->font));
}

Size Font::get_text_size(Canvas&, const std::string& text) const { return get_text_size(text); }

int Font::get_ascent() const { return impl_ ? TTF_FontAscent(impl_->font) : 0; }
// SDL_ttf gives the descent as a negative offset below the baseline; negating it returns a
// positive distance.
int Font::get_descent() const { return impl_ ? -TTF_FontDescent(impl_->font) : 0; }
int Font::get_height() const { return impl_ ? TTF_FontHeight(impl_->font) : 0; }

void Font::draw_text(Canvas& canvas, float x, float y, const std::string& text, const Colorf& color) const {
    if (!impl_ || text.empty()) return;
    canvas.draw_text(*this, Pointf(x, y), text, color);
}

PixelBuffer Font::render_text(const std::string& text, const Color& color) const {
    if (!impl_ || text.empty()) return PixelBuffer();
    SDL_Surface* s = TTF_RenderUTF8_Blended(impl_->font, text.c_str(), SDL_Color{color.r, color.g, color.b, color.a});
    if (!s) return PixelBuffer();
    // The blended render is converted to RGBA32 so that take_rgba_surface gets one known layout.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return PixelBuffer();
    return take_rgba_surface(rgba);
}

} // namespace clan
