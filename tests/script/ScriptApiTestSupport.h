#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "clan/GUIComponent.h"
#include "clan/GUIManager.h"
#include "clan/RecordingCanvas.h"
#include "model/GameRoom.h"
#include "model/GameTable.h"
#include "model/GameUser.h"
#include "model/Match.h"
#include "model/MatchInstance.h"
#include "script/ScriptHost.h"
#include "script/ScriptServices.h"
#include "tests/script/ScriptTestSupport.h"
#include "ui/AniFrame.h"
#include "ui/ImageButton.h"

// What the fake program saw the scripts ask for.
struct ServiceCalls {
    std::vector<std::string> messages;
    std::vector<std::string> browser;
    std::vector<std::string> webWindows; // "url wxh"
    std::vector<std::string> resources;
    std::vector<std::string> prompts;    // "text/seconds"
    std::vector<std::string> systemMessages;
    std::vector<std::string> guiScripts; // "file>parent"
};

// A host with the whole script API over a model and a GUI made here: a room
// with a table and a match, the own user seated, and a view with a few
// components. The fake program services record what scripts ask of them.
struct ScriptApiFixture : ::testing::Test {
    TestHost t;
    ServiceCalls calls;
    bool withView = true;
    bool withOwnUser = true;

    GameRoom room{7};
    GameUser* me = nullptr;
    GameUser* other = nullptr;

    clan::RecordingCanvas canvas{clan::Size(800, 600)};
    clan::GUIManager manager{canvas};
    clan::GUIComponent* view = new clan::GUIComponent(&manager, clan::Rect(0, 0, 800, 600), "view");
    clan::GUIComponent* panel = nullptr;
    ImageButton* button = nullptr;
    AniFrame* frame = nullptr;

    ScriptApiFixture()
    {
        room.SetTables(4, 6);
        room.SetTimeOverride(1000000);
        me = room.AddUser(std::make_unique<GameUser>(1001, &room));
        other = room.AddUser(std::make_unique<GameUser>(1002, &room));
        other->ApplyRecordValue(2, "other_account");
        other->ApplyRecordValue(4, "Other");
        me->SitDown(2, 3);
        other->Watch(2, 0);

        panel = new clan::GUIComponent(view, "panel");
        panel->set_id("panel");
        panel->set_geometry(clan::Rect(10, 20, 110, 70));
        button = new ImageButton(panel);
        button->set_id("btn_ok");
        button->set_geometry(clan::Rect(5, 5, 45, 25));
        frame = new AniFrame(view);
        frame->set_id("ani");
        auto* twin = new clan::GUIComponent(view, "twin");
        twin->set_id("btn_ok"); // the same id again, later in depth-first order

        ScriptServices s;
        s.ownUser = [this] { return withOwnUser ? me : nullptr; };
        s.roomId = [this] { return room.GetId(); };
        s.gameVersion = [] { return 37; };
        s.showMessage = [this](const std::string& text) { calls.messages.push_back(text); };
        s.openWebWindow = [this](const std::string& url, int w, int h) {
            calls.webWindows.push_back(url + " " + std::to_string(w) + "x" + std::to_string(h));
        };
        s.openBrowser = [this](const std::string& url) { calls.browser.push_back(url); };
        s.addResourceFile = [this](const std::string& file) { calls.resources.push_back(file); };
        s.view = [this] { return withView ? view : nullptr; };
        s.showMatchPrompt = [this](const std::string& text, int seconds) {
            calls.prompts.push_back(text + "/" + std::to_string(seconds));
        };
        s.systemMessage = [this](uint8_t type, uint32_t value, const std::string& text) {
            calls.systemMessages.push_back(std::to_string(type) + " " + std::to_string(value) + " " + text);
            return 0;
        };
        s.loadGuiScript = [this](const std::string& file, const std::string& parent) {
            calls.guiScripts.push_back(file + ">" + parent);
        };
        SetScriptServices(s);
        t.host.Init();
    }

    ~ScriptApiFixture() override
    {
        t.host.Close();
        SetScriptServices(ScriptServices());
        delete view;
    }

    lua_State* L() { return t.host.GetState(); }

    // The value of a Lua expression as tostring gives it, or "error: ..." when
    // it raises; the stack is left as it was.
    std::string Eval(const std::string& expression)
    {
        const int top = lua_gettop(L());
        std::string result;
        if (luaL_loadstring(L(), ("return tostring(" + expression + ")").c_str()) != 0 ||
            lua_pcall(L(), 0, 1, 0) != 0) {
            result = std::string("error: ") + (lua_isstring(L(), -1) ? lua_tostring(L(), -1) : "?");
        } else {
            result = lua_tostring(L(), -1);
        }
        lua_settop(L(), top);
        return result;
    }

    // Runs statements; "" when they ran, else the error text.
    std::string Run(const std::string& code) { return RunLua(t.host, code); }
};

// A row of a table of expressions and what tostring gives for them.
struct LuaCase {
    const char* expression;
    std::string expected;
};
