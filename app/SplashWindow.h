#pragma once
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

union SDL_Event;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;
typedef struct _TTF_Font TTF_Font;

// A small borderless window with a background, a progress bar with a flag on
// its end and rotating tips, shown while the resources preload. All SDL work
// happens on the UI thread, which calls Pump between preload steps.
class SplashWindow {
public:
    struct Point {
        int x = 0;
        int y = 0;
    };

    static constexpr int kDefaultWidth = 600;
    static constexpr int kDefaultHeight = 200;
    static constexpr int kTimerMs = 100;

    SplashWindow(uint32_t parent, const std::string& configPath);
    virtual ~SplashWindow();
    SplashWindow(const SplashWindow&) = delete;
    SplashWindow& operator=(const SplashWindow&) = delete;

    // Creates and shows the window; false when creation failed (no splash).
    virtual bool Run();
    virtual void Close();
    virtual void SetProgress(int percent, const std::string& tip);
    virtual void SetTip(const std::string& tip);
    // One step of the window's life: the tip timer, then a repaint when needed.
    virtual void Pump();

    virtual bool LoadConfig();
    // Draws the splash at (0, 0) with the renderer.
    virtual void Paint(SDL_Renderer* renderer);
    virtual void OnProgress(int percent);
    virtual void OnTimer(int id);
    virtual void AddTip(const std::string& tip);

    bool IsRunning() const { return running_; }
    // Whether the window was asked to close (the window manager's close):
    // the program quits as its window's close would.
    bool CloseAsked() const { return closeAsked_; }
    int GetPercent() const { return percent_; }
    std::string GetTip();
    const std::vector<std::string>& GetTips() const { return tips_; }
    int GetSwitchInterval() const { return switchInterval_; }
    Point GetProgressPos() const { return progressPos_; }
    Point GetTipPos() const { return tipPos_; }
    int GetTextColor() const { return textColor_; }
    SDL_Window* GetWindow() const { return window_; }
    // The font file the tips are drawn with: one whose glyphs cover the tip
    // given and every tip of the list.
    std::string TipFontFile(const std::string& tip) const;

    // Milliseconds clock; tests replace it.
    virtual uint32_t Now() const;

protected:
    virtual bool Create();
    // The fill width for a percentage.
    virtual int FillWidth() const;
    void DrawBar(SDL_Renderer* renderer, int fillWidth);
    void DrawPicture(SDL_Renderer* renderer, SDL_Surface* picture, int x, int y);
    void DrawTip(SDL_Renderer* renderer, bool centred, uint32_t rgb);
    static bool ReadPoint(const char* value, Point& out);
    // Sees the window's close as the event comes in: the events stay queued
    // for the main window.
    static int WatchClose(void* splash, SDL_Event* event);
    std::string ResolvePicture(const char* file) const;

    uint32_t parent_;
    SDL_Window* window_ = nullptr;
    uint32_t windowId_ = 0;
    bool closeAsked_ = false;
    SDL_Renderer* renderer_ = nullptr;
    bool running_ = false;
    std::string configPath_;
    Point progressPos_;
    Point tipPos_;
    int percent_ = 0;
    std::string tip_;
    std::vector<std::string> tips_;
    std::set<size_t> shownTips_;
    int switchInterval_ = 1000;
    uint32_t nextSwitch_ = 1000;
    int textColor_ = 0;
    SDL_Surface* background_ = nullptr;
    SDL_Surface* barBack_ = nullptr;
    SDL_Surface* barFill_ = nullptr;
    SDL_Surface* barFlag_ = nullptr;
    TTF_Font* font_ = nullptr;
    int fontSize_ = 14;
    bool dirty_ = true;
    bool timerOn_ = false;
    uint32_t lastTimer_ = 0;
    uint32_t lastPaint_ = 0;
    std::mutex lock_;
};

// The game's splash: a bar geometry, a title and a font for the tips.
class SplashWindowEx : public SplashWindow {
public:
    struct Geometry {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };

    SplashWindowEx(uint32_t parent, const std::string& configPath, const std::string& title);
    ~SplashWindowEx() override;

    bool LoadConfig() override;
    void Paint(SDL_Renderer* renderer) override;

    Geometry GetGeometry() const { return geometry_; }
    int GetFontWidth() const { return fontWidth_; }
    int GetFontHeight() const { return fontHeight_; }

protected:
    bool Create() override;
    int FillWidth() const override;

private:
    Geometry geometry_;
    int fontWidth_ = 0;
    int fontHeight_ = 0;
    std::string title_;
};
