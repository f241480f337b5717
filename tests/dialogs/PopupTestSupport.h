#pragma once
#include "app/FrameApp.h"
#include "clan/GUIComponent.h"
#include "clan/GUIManager.h"
#include "clan/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class GameUser;

namespace popups_test {

// The built program folder ("<build>/game/bin/"), whose Resources hold our
// layouts and the generated dialog art.
std::string ProgramFolder();
// Points the global settings at the built program folder (once).
void UseBuiltProgram();
// Decodes the dialog art into the resource manager on this canvas (once per
// process; the canvas must live as long as the process uses the pictures).
void LoadDialogArt(clan::Canvas& canvas);
// LoadDialogArt on a canvas of its own that lives as long as the process.
void EnsureDialogArt();
// EnsureDialogArt, then hands the dialogs those pictures and the built
// Resources folder through their resource seam.
void UseDialogArt();
// The size of a picture of the dialog art.
clan::Size PictureSize(const std::string& name);

// A few tags of the views' component factory, enough for these dialogs' layouts.
clan::GUIComponent* MakeComponent(clan::GUIComponent* parent, const std::string& tag, const tinyxml2::XMLElement& e);

// An application whose own user the test sets.
class FakeApp : public FrameApp {
public:
    int GetGameKindId() const override { return 408; }
    std::string GetGameKey() const override { return "tarq4"; }
    std::string GetGameTitle() const override { return "Title"; }
    void LoadOptions() override {}
    GameUser* GetOwnUser() const override { return ownUser; }

    GameUser* ownUser = nullptr;
};

// A headless screen with the dialog art, a manual clock for the timers and
// helpers to press keys and click.
struct PopupFixture : ::testing::Test {
    clan::RecordingCanvas canvas{clan::Size(1280, 734)};
    clan::GUIManager manager{canvas};
    clan::GUIComponent* root = nullptr;
    uint64_t now_us = 1000000;

    PopupFixture();
    ~PopupFixture() override;

    // A layer made on the screen with the test factory bound, then Init.
    template <typename T>
    T* Make(const clan::Point& at = clan::Point(100, 50)) {
        T* layer = new T(root);
        layer->set_geometry(clan::Rect(at, clan::Size(10, 10)));
        layer->func_create_custom_component().set(&MakeComponent);
        layer->Init();
        return layer;
    }

    // Advances the clock by ms and fires due timers, one second at a time.
    void Tick(int ms);
    void Key(clan::InputEvent::Type type, int id);
    void PressAndRelease(int id);
    // A left press (and release) at a point in window pixels.
    void Press(const clan::Point& at);
    void Release(const clan::Point& at);
    void Click(const clan::Point& at);
    // A layer's drawing: records of its render alone.
    std::vector<clan::DrawRecord> Draw(clan::GUIComponent* layer);
    // The texts of text runs, in drawing order.
    static std::vector<std::string> Texts(const std::vector<clan::DrawRecord>& records);
};

} // namespace popups_test
