#pragma once
#include "clan/GUIComponent.h"
#include "clan/GUIManager.h"
#include "clan/Image.h"
#include "clan/PixelBuffer.h"
#include "clan/RecordingCanvas.h"
#include "clan/Sprite.h"
#include "clan/Texture2D.h"

#include <gtest/gtest.h>

#include <string>

// A headless GUI: a recording canvas, a manager and an 800 x 600 root.
struct UiFixture : ::testing::Test {
    clan::RecordingCanvas canvas{clan::Size(800, 600)};
    clan::GUIManager manager{canvas};
    clan::GUIComponent* root = new clan::GUIComponent(&manager, clan::Rect(0, 0, 800, 600), "root");
    ~UiFixture() override { delete root; }

    static clan::Image picture(int w, int h, const std::string& name) {
        return clan::Image(clan::Texture2D(clan::PixelBuffer(w, h), name));
    }
    // Frames of w x h, each `delay` ms, played once.
    static clan::Sprite sprite(int frames, int w, int h, int delay, clan::ShowOnFinish finish) {
        clan::Texture2D t(clan::PixelBuffer(w * frames, h), "anim");
        clan::Sprite s;
        s.add_gridclipped_frames(t, 0, 0, w, h, frames, 1, 0, 0, delay);
        s.set_play_loop(false);
        s.set_show_on_finish(finish);
        return s;
    }

    static clan::InputEvent mouse(clan::InputEvent::Type type, clan::Point pos, int id = clan::mouse_left) {
        clan::InputEvent e;
        e.type = type;
        e.device = clan::InputEvent::pointer;
        e.id = id;
        e.mouse_pos = pos;
        return e;
    }
    static clan::InputEvent key(clan::InputEvent::Type type, int id) {
        clan::InputEvent e;
        e.type = type;
        e.device = clan::InputEvent::keyboard;
        e.id = id;
        return e;
    }
    // Paints once, so a later needs_repaint() tells of a new request.
    void settle() {
        manager.render();
        canvas.clear_records();
    }
};
