#pragma once
// A headless screen for the HUD widgets: a recording canvas, a GUI manager,
// a root component, pictures made in memory under the names the widgets ask
// for (each texture carries its name), and an action manager stepped by hand.
#include "clan/GUIComponent.h"
#include "clan/GUIManager.h"
#include "clan/Image.h"
#include "clan/PixelBuffer.h"
#include "clan/RecordingCanvas.h"
#include "clan/Sprite.h"
#include "clan/Texture2D.h"
#include "scene/SceneResources.h"
#include "ui/ActionManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

struct HudFixture : ::testing::Test {
    clan::RecordingCanvas canvas{clan::Size(1280, 734)};
    clan::GUIManager manager{canvas};
    clan::GUIComponent* root = new clan::GUIComponent(&manager, clan::Rect(0, 0, 1280, 734), "root");
    // name -> size of the picture handed out; names not here give empty pictures.
    std::map<std::string, clan::Size> images;
    std::map<std::string, clan::Size> sprites;  // one frame each
    std::vector<std::string> asked;

    HudFixture()
    {
        SceneResources r;
        r.image = [this](const std::string& name) {
            asked.push_back(name);
            auto it = images.find(name);
            return it == images.end() ? clan::Image() : Picture(name, it->second.width, it->second.height);
        };
        r.sprite = [this](const std::string& name) {
            asked.push_back(name);
            auto it = sprites.find(name);
            if (it == sprites.end())
                return clan::Sprite();
            clan::Sprite s;
            s.add_gridclipped_frames(clan::Texture2D(clan::PixelBuffer(it->second.width, it->second.height), name), 0,
                                     0, it->second.width, it->second.height, 1, 1, 0, 0, 100);
            return s;
        };
        SetSceneResources(r);
    }
    ~HudFixture() override
    {
        delete root;
        ActionManager::GetActionTable().clear();
        SetSceneResources(SceneResources());
    }

    static clan::Image Picture(const std::string& name, int w, int h)
    {
        return clan::Image(clan::Texture2D(clan::PixelBuffer(w, h), name));
    }
    bool Asked(const std::string& name) const
    {
        for (const std::string& n : asked)
            if (n == name)
                return true;
        return false;
    }
    // Paints the screen into fresh records.
    void Paint()
    {
        canvas.clear_records();
        manager.render();
    }
    std::vector<clan::DrawRecord> Draws(const std::string& texture)
    {
        return canvas.records_of_texture(texture);
    }
    static clan::InputEvent Mouse(clan::InputEvent::Type type, clan::Point pos, int id = clan::mouse_left)
    {
        clan::InputEvent e;
        e.type = type;
        e.device = clan::InputEvent::pointer;
        e.id = id;
        e.mouse_pos = pos;
        return e;
    }
    static clan::InputEvent Key(clan::InputEvent::Type type, int id)
    {
        clan::InputEvent e;
        e.type = type;
        e.device = clan::InputEvent::keyboard;
        e.id = id;
        return e;
    }
    // Hands an input message to one component, as the manager would.
    static bool Send(clan::GUIComponent* c, const clan::InputEvent& e)
    {
        clan::GUIMessage msg;
        msg.type = clan::GUIMessage::input;
        msg.target = c;
        msg.input_event = e;
        c->process_message(msg);
        return msg.is_consumed();
    }
    // The action manager's first step of a new action drops its frame time.
    static void Actions(int ms) { ActionManager::update(ms); }
};
