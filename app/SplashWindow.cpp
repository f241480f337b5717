/*
 * Shows a borderless startup window drawn from an XML description: a background picture, a
 * progress bar built from back, fill and flag pictures, and one line of tip text. Run loads the
 * description through LoadConfig, then creates, centres and shows the window with a software
 * renderer. After that, each of the caller's Pump calls drives a 100 ms tip timer and repaints at
 * most every 16 ms once a change has set dirty_. The tip text, its switch deadline and the record
 * of tips already shown are changed under lock_. SplashWindowEx reads a bar geometry and font size
 * from the same file, titles the window, gives it an icon and centres white tips.
 */
#include "app/SplashWindow.h"

#include "base/DebugLog.h"
#include "base/StringHelper.h"
#include "clan/Font.h"
#include "clan/ImageFile.h"
#include "platform/XMLFile.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

const int kMsgTimerId = 1;
const int kPaintIntervalMs = 16;
// Random draws OnTimer makes looking for a tip not yet shown before settling for the last one.
const int kMaxTipDraws = 10;
// The tip font's face; fontconfig picks an installed font with its glyphs.
const char* const kTipFace = "黑体";
const char* const kIconFile = "icon.png";

// Loads one picture; an empty path gives null without a log line, a failed load logs and gives
// null, and the drawing code skips null pictures.
SDL_Surface* LoadPicture(const std::string& path)
{
    if (path.empty())
        return nullptr;
    std::string error;
    SDL_Surface* s = clan::load_image_surface(path, error);
    if (!s)
        DebugLog("splash: cannot load " + path + ": " + error);
    return s;
}

// Index of the render driver with this name, or -1, which SDL_CreateRenderer takes as the first
// driver supporting the flags.
int RenderDriverIndex(const char* name)
{
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, name) == 0)
            return i;
    }
    return -1;
}

// Attribute of the first child of that name; a null parent or a missing child gives null, so a
// missing section flows on as an absent value.
const char* ChildAttr(tinyxml2::XMLElement* parent, const char* child, const char* attr)
{
    if (!parent)
        return nullptr;
    tinyxml2::XMLElement* e = parent->FirstChildElement(child);
    return e ? e->Attribute(attr) : nullptr;
}

} // namespace

// Keeps at most the first 259 characters of the config path.
SplashWindow::SplashWindow(uint32_t parent, const std::string& configPath)
    : parent_(parent), configPath_(configPath.substr(0, 259))
{
}

// Window and renderer go first, then the pictures and the font they were drawn with.
SplashWindow::~SplashWindow()
{
    Close();
    for (SDL_Surface* s : {background_, barBack_, barFill_, barFlag_})
        if (s)
            SDL_FreeSurface(s);
    if (font_)
        TTF_CloseFont(font_);
}

uint32_t SplashWindow::Now() const { return SDL_GetTicks(); }

// running_ stays true only when Create succeeded; on failure Close removes whatever Create had
// built.
bool SplashWindow::Run()
{
    running_ = true;
    if (!Create()) {
        running_ = false;
        Close();
    }
    return running_;
}

// Each step tests its handle and then nulls it, so a second call does nothing.
void SplashWindow::Close()
{
    // A nonzero id means Create reached the point where the watch is added.
    if (windowId_)
        SDL_DelEventWatch(&SplashWindow::WatchClose, this);
    windowId_ = 0;
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    if (window_)
        SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
    running_ = false;
}

int SplashWindow::WatchClose(void* splash, SDL_Event* event)
{
    auto* self = static_cast<SplashWindow*>(splash);
    // Only this window's close counts; close events of the main window pass by untouched.
    if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_CLOSE &&
        event->window.windowID == self->windowId_)
        self->closeAsked_ = true;
    return 1;
}

// Parses "x,y": "120,340" gives (120, 340), "120" gives (120, 0); a null or empty value returns
// false and leaves out unchanged.
bool SplashWindow::ReadPoint(const char* value, Point& out)
{
    if (!value || !*value)
        return false;
    std::string v = value;
    size_t comma = v.find(',');
    out.x = std::atoi(v.substr(0, comma).c_str());
    out.y = comma == std::string::npos ? 0 : std::atoi(v.substr(comma + 1).c_str());
    return true;
}

// Relative to the config file's folder: config "res/splash/splash.xml" and file "bg.png" give
// "res/splash/bg.png"; a config path without '/' leaves the file name alone.
std::string SplashWindow::ResolvePicture(const char* file) const
{
    if (!file || !*file)
        return std::string();
    size_t cut = configPath_.find_last_of('/');
    return (cut == std::string::npos ? std::string() : configPath_.substr(0, cut + 1)) + file;
}

bool SplashWindow::LoadConfig()
{
    tinyxml2::XMLDocument doc;
    std::string error;
    if (!platform::load_xml_file(doc, configPath_, error)) {
        DebugLog("splash: cannot read " + configPath_ + ": " + error);
        return false;
    }
    tinyxml2::XMLElement* images = doc.FirstChildElement("images");
    SDL_Surface** slots[] = {&background_, &barBack_, &barFill_, &barFlag_};
    const char* names[] = {"background", "progress_back", "progress_run", "progress_flag"};
    // Freeing the old surfaces first lets LoadConfig run again without leaking; a missing images
    // section or attribute leaves that slot null.
    for (int i = 0; i < 4; ++i) {
        if (*slots[i])
            SDL_FreeSurface(*slots[i]);
        *slots[i] = LoadPicture(ResolvePicture(ChildAttr(images, names[i], "file")));
    }
    tinyxml2::XMLElement* position = doc.FirstChildElement("position");
    // Absent positions keep their previous values, (0, 0) at first, and a tip position with a zero
    // coordinate means no tip is drawn.
    ReadPoint(ChildAttr(position, "progress", "pos"), progressPos_);
    ReadPoint(ChildAttr(position, "tip", "pos"), tipPos_);
    if (tinyxml2::XMLElement* tips = doc.FirstChildElement("tips")) {
        // Without the attribute the tips keep changing every second.
        if (const char* sw = tips->Attribute("switchtime"))
            switchInterval_ = ParseInt(sw, 0);
        const char* tc = tips->Attribute("textcolor");
        textColor_ = ParseInt(tc ? tc : "", 0);
        for (tinyxml2::XMLElement* t = tips->FirstChildElement("tip"); t; t = t->NextSiblingElement("tip"))
            AddTip(t->Attribute("text") ? t->Attribute("text") : "");
    }
    return true;
}

// Sized to the background picture, or 600 × 200 without one; created hidden and shown only after
// it has been centred.
bool SplashWindow::Create()
{
    if (!LoadConfig())
        return false;
    int w = background_ ? background_->w : kDefaultWidth;
    int h = background_ ? background_->h : kDefaultHeight;
    window_ = SDL_CreateWindow("SplashWindow", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h,
                               SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_HIDDEN);
    if (!window_) {
        DebugLog(std::string("splash: no window: ") + SDL_GetError());
        return false;
    }
    windowId_ = SDL_GetWindowID(window_);
    SDL_AddEventWatch(&SplashWindow::WatchClose, this);
    // A few pictures and a line of text: the software renderer shows them at
    // once, without waiting for the GL driver, which the main window starts
    // meanwhile. The render driver hint would override a flag: ask by index.
    // Its pixels go to the window through X's own shared memory: left to
    // itself, SDL would first open a GL context of its own only to find out
    // whether GL is faster at that, which costs the splash the whole driver.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, RenderDriverIndex("software"), SDL_RENDERER_SOFTWARE);
    if (!renderer_)
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) {
        DebugLog(std::string("splash: no renderer: ") + SDL_GetError());
        return false;
    }
    // The tip timer runs only with a positive switch interval and at least one tip; the first tip
    // shows at once unless a tip was already set.
    if (switchInterval_ > 0 && !tips_.empty()) {
        timerOn_ = true;
        lastTimer_ = Now();
        std::lock_guard<std::mutex> lock(lock_);
        nextSwitch_ = Now() + static_cast<uint32_t>(switchInterval_);
        if (tip_.empty())
            tip_ = tips_.front();
    }
    // Centred on the desktop's work area.
    SDL_Rect area{0, 0, 0, 0};
    // If the display bounds can't be read, the window stays at SDL's undefined position.
    if (SDL_GetDisplayUsableBounds(0, &area) == 0)
        SDL_SetWindowPosition(window_, area.x + (area.w - w) / 2, area.y + (area.h - h) / 2);
    SDL_ShowWindow(window_);
    dirty_ = true;
    // The first picture goes up now, however soon after SDL's start this is.
    lastPaint_ = Now() - static_cast<uint32_t>(kPaintIntervalMs);
    Pump();
    return true;
}

// An empty tip leaves the current one in place.
void SplashWindow::SetProgress(int percent, const std::string& tip)
{
    OnProgress(percent);
    SetTip(tip);
}

void SplashWindow::SetTip(const std::string& tip)
{
    std::lock_guard<std::mutex> lock(lock_);
    if (tip.empty())
        return;
    tip_ = tip;
    // A tip set from outside gets a full interval before the timer replaces it.
    if (switchInterval_ > 0)
        nextSwitch_ = Now() + static_cast<uint32_t>(switchInterval_);
    dirty_ = true;
}

std::string SplashWindow::GetTip()
{
    std::lock_guard<std::mutex> lock(lock_);
    return tip_;
}

void SplashWindow::AddTip(const std::string& tip) { tips_.push_back(tip); }

void SplashWindow::OnProgress(int percent)
{
    if (percent == percent_)
        return;
    percent_ = percent;
    dirty_ = true;
}

void SplashWindow::OnTimer(int id)
{
    std::lock_guard<std::mutex> lock(lock_);
    // The signed difference keeps the deadline test right across the 32-bit tick wrap: with
    // nextSwitch_ at 4294967000 and Now() back at 100, the difference is 396, so the switch is
    // due.
    if (id != kMsgTimerId || tips_.empty() || static_cast<int32_t>(Now() - nextSwitch_) <= 0)
        return;
    // Once every tip has been shown, the record starts over.
    if (shownTips_.size() >= tips_.size())
        shownTips_.clear();
    size_t d = 0;
    // Up to ten draws look for an index not yet shown; if all ten hit shown ones, the last draw is
    // used anyway.
    for (int i = 0; i < kMaxTipDraws; ++i) {
        d = static_cast<size_t>(std::rand()) % tips_.size();
        if (!shownTips_.count(d))
            break;
    }
    shownTips_.insert(d);
    tip_ = tips_[d];
    dirty_ = true;
    nextSwitch_ = Now() + static_cast<uint32_t>(switchInterval_);
}

void SplashWindow::Pump()
{
    if (!window_)
        return;
    uint32_t now = Now();
    // The timer check runs every kTimerMs; OnTimer itself decides whether the switch deadline has
    // passed.
    if (timerOn_ && now - lastTimer_ >= static_cast<uint32_t>(kTimerMs)) {
        lastTimer_ = now;
        OnTimer(kMsgTimerId);
    }
    // Repaints coalesce: many changes within 16 ms produce one paint, and dirty_ stays set until
    // it happens.
    if (dirty_ && now - lastPaint_ >= static_cast<uint32_t>(kPaintIntervalMs)) {
        lastPaint_ = now;
        dirty_ = false;
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        Paint(renderer_);
        SDL_RenderPresent(renderer_);
    }
    // Keeps the window responsive; the events stay queued for the main window.
    SDL_PumpEvents();
}

void SplashWindow::DrawPicture(SDL_Renderer* renderer, SDL_Surface* picture, int x, int y)
{
    if (!picture)
        return;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, picture);
    if (!t)
        return;
    SDL_Rect dst{x, y, picture->w, picture->h};
    SDL_RenderCopy(renderer, t, nullptr, &dst);
    SDL_DestroyTexture(t);
}

int SplashWindow::FillWidth() const
{
    // Bar width times percent, truncated: a 300-pixel bar back at 45 % gives 135; without a bar
    // back, 400 pixels count as full.
    return (barBack_ ? barBack_->w : 400) * percent_ / 100;
}

// Draws the bar back at progressPos_, then the fill as slices of barFill_ clipped into place, then
// the flag.
void SplashWindow::DrawBar(SDL_Renderer* renderer, int w)
{
    DrawPicture(renderer, barBack_, progressPos_.x, progressPos_.y);
    const int px = progressPos_.x, py = progressPos_.y;
    // Percentages outside 0–100 draw no fill, only the back and the flag.
    if (barFill_ && percent_ >= 0 && percent_ <= 100) {
        // Three slices: the left end, the middle repeated, the right end.
        const int c = barFill_->w / 3;
        const int h = barFill_->h;
        SDL_Rect clip{px, py, std::min(c, w), h};
        if (clip.w > 0) {
            SDL_RenderSetClipRect(renderer, &clip);
            DrawPicture(renderer, barFill_, px, py);
        }
        // e is where the whole fill picture must start for its right slice to end at the fill's
        // end.
        const int e = px + w - barFill_->w;
        clip.x += c;
        clip.w = c;
        int x = px;
        // Example with px = 0, w = 100 and a 30-pixel fill, so c = 10: the left slice covers 0–10,
        // drawings at x = 0 to 70 each show their middle slice within 10–90, and the picture drawn
        // at e = 70 shows its right slice in 90–100.
        if (2 * c < w) {
            while (e >= x) {
                SDL_RenderSetClipRect(renderer, &clip);
                DrawPicture(renderer, barFill_, x, py);
                clip.x += c;
                x += c;
            }
            // What remains after the middle copies, from x + c to the fill's end.
            clip = SDL_Rect{x + c, py, px + w - (x + c), h};
        }
        // Also reached for fills no wider than two slices, where the right end is cut to the space
        // left after the left slice.
        if (clip.w > 0 && clip.x < px + w) {
            clip.w = std::min(clip.w, px + w - clip.x);
            SDL_RenderSetClipRect(renderer, &clip);
            DrawPicture(renderer, barFill_, e, py);
        }
        // Clipping is removed so the flag and the tip draw whole.
        SDL_RenderSetClipRect(renderer, nullptr);
    }
    // The flag is centred on the fill's end and sits on top of the bar.
    if (barFlag_)
        DrawPicture(renderer, barFlag_, px + w - barFlag_->w / 2, py - barFlag_->h);
}

std::string SplashWindow::TipFontFile(const std::string& tip) const
{
    // The font must cover every tip's characters, not merely carry the face's name.
    std::string all = tip;
    for (const std::string& t : tips_)
        all += t;
    return clan::Font::find_font_file_for(kTipFace, all, false);
}

// The font is opened once, on the first tip drawn, from a file chosen for that tip and the tip
// list, and kept until destruction.
void SplashWindow::DrawTip(SDL_Renderer* renderer, bool centred, uint32_t rgb)
{
    std::string tip = GetTip();
    if (tipPos_.x == 0 || tipPos_.y == 0 || tip.empty())
        return;
    if (!font_) {
        if (!TTF_WasInit() && TTF_Init() != 0)
            return;
        std::string file = TipFontFile(tip);
        font_ = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), fontSize_);
        if (!font_)
            return;
    }
    // Red is the low byte: 0x0000FF is pure red and 0xFF0000 pure blue.
    SDL_Color color{static_cast<Uint8>(rgb & 0xFF), static_cast<Uint8>((rgb >> 8) & 0xFF),
                    static_cast<Uint8>((rgb >> 16) & 0xFF), 255};
    SDL_Surface* text = TTF_RenderUTF8_Blended(font_, tip.c_str(), color);
    if (!text)
        return;
    // When centred, tipPos_.x is the middle of the text.
    DrawPicture(renderer, text, centred ? tipPos_.x - text->w / 2 : tipPos_.x, tipPos_.y);
    SDL_FreeSurface(text);
}

void SplashWindow::Paint(SDL_Renderer* renderer)
{
    DrawPicture(renderer, background_, 0, 0);
    DrawBar(renderer, FillWidth());
    // Colours in the list are Windows values: red in the low byte.
    DrawTip(renderer, false, static_cast<uint32_t>(textColor_));
}

SplashWindowEx::SplashWindowEx(uint32_t parent, const std::string& configPath, const std::string& title)
    : SplashWindow(parent, configPath), title_(title)
{
}

SplashWindowEx::~SplashWindowEx() = default;

// Re-reads the file after the base class has loaded it; if that second read fails, the base
// settings stand and the load still succeeds.
bool SplashWindowEx::LoadConfig()
{
    if (!SplashWindow::LoadConfig())
        return false;
    tinyxml2::XMLDocument doc;
    std::string error;
    if (!platform::load_xml_file(doc, configPath_, error))
        return true;
    // "geom" is "left,top,right,bottom": "10,200,410,220" gives a 400-pixel-wide bar; fewer than
    // four numbers leave geometry_ unchanged, and anything past the fourth is ignored.
    if (const char* g = ChildAttr(doc.FirstChildElement("position"), "progress_back", "geom")) {
        int v[4];
        std::string s = g;
        int n = 0;
        size_t start = 0;
        while (n < 4) {
            size_t comma = s.find(',', start);
            v[n++] = std::atoi(s.substr(start, comma - start).c_str());
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        if (n == 4)
            geometry_ = Geometry{v[0], v[1], v[2], v[3]};
    }
    tinyxml2::XMLElement* tips = doc.FirstChildElement("tips");
    if (tinyxml2::XMLElement* font = tips ? tips->FirstChildElement("font") : nullptr) {
        if (const char* w = font->Attribute("width"))
            fontWidth_ = std::atoi(w);
        if (const char* h = font->Attribute("height"))
            fontHeight_ = std::atoi(h);
        // The height's sign is dropped for the size, so -16 and 16 both give 16; a missing or zero
        // height keeps the size set before.
        if (fontHeight_ != 0)
            fontSize_ = std::abs(fontHeight_);
    }
    return true;
}

bool SplashWindowEx::Create()
{
    if (!SplashWindow::Create())
        return false;
    SDL_SetWindowTitle(window_, title_.c_str());
    // The program's icon lies beside the splash's folder.
    size_t cut = configPath_.find_last_of('/');
    // Config "res/splash/splash.xml" gives "res/splash/icon.png"; an icon that fails to load is
    // left out without a log line.
    std::string iconPath = (cut == std::string::npos ? std::string() : configPath_.substr(0, cut + 1)) + kIconFile;
    std::string error;
    if (SDL_Surface* icon = clan::load_image_surface(iconPath, error)) {
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    }
    return true;
}

// Without a bar back picture, the geometry's width counts as full.
int SplashWindowEx::FillWidth() const
{
    return (barBack_ ? barBack_->w : geometry_.right - geometry_.left) * percent_ / 100;
}

void SplashWindowEx::Paint(SDL_Renderer* renderer)
{
    DrawPicture(renderer, background_, 0, 0);
    DrawBar(renderer, FillWidth());
    // Tips here are centred and always white, whatever textcolor says.
    DrawTip(renderer, true, 0xFFFFFF);
}
