/*
 * Shared support for the pop-up dialog tests. It finds the built program's folder and parses a
 * command line for the global settings once. It loads the art tool's popups.xml into the resource
 * manager once, on a canvas kept for the whole run, and publishes image, sprite and
 * resources-folder lookups as the dialog resources. MakeComponent turns the layouts' custom tags
 * into widgets from their attributes. PopupFixture swaps the system clock for its own microsecond
 * counter and drives timers by advancing it. It also feeds keyboard and left-button input through
 * the manager and collects draw records.
 */
#include "PopupTestSupport.h"

#include "base/AppSettings.h"
#include "app/ResManager2.h"
#include "dialogs/DialogResources.h"
#include "clan/ImageView.h"
#include "clan/System.h"
#include "clan/Timer.h"
#include "ui/ImageButton.h"
#include "ui/LayoutAttributes.h"
#include "ui/NumberComponent.h"
#include "ui/TextComponent.h"
#include "ui/GUIXMLLoaderVersion_1_0.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <filesystem>

namespace popups_test {

namespace {

// Tick moves time on at most 100 ms per timer pass. Tick(250) runs passes at +100, +200 and +250
// ms, so a repeating timer can fire more than once.
const int kTickStepMs = 100;

// Frees the resource manager at the end, so the leak check sees nothing of it.
struct ResourceEnvironment : ::testing::Environment {
    void TearDown() override { ResManager2::Release(); }
};
// Registered at static initialisation, so the release runs after every test.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ResourceEnvironment);

} // namespace

// TC_BINARY_DIR wins when set. Otherwise the search walks up from the running executable to the
// first folder holding game/bin/Resources.
std::string ProgramFolder() {
    if (const char* dir = std::getenv("TC_BINARY_DIR")) return std::string(dir) + "/game/bin/";
    // Run by hand: the build folder is an ancestor of the test program.
    std::filesystem::path p = std::filesystem::canonical("/proc/self/exe").parent_path();
    for (; !p.empty() && p != p.root_path(); p = p.parent_path())
        if (std::filesystem::exists(p / "game/bin/Resources")) return (p / "game/bin/").string();
    // An empty result leaves the program path as the bare name.
    return std::string();
}

// Runs once per process: it installs the XML loader and points the settings at the program folder.
void UseBuiltProgram() {
    static bool done = false;
    if (done) return;
    done = true;
    clan::GUIXMLLoaderVersion_1_0::install();
    GetGlobalSettings().ParseCommandLine({ProgramFolder() + "tableclient"}, ProgramFolder() + "tableclient");
}

void LoadDialogArt(clan::Canvas& canvas) {
    static bool done = false;
    if (done) return;
    done = true;
    UseBuiltProgram();
    ResManager2* res = ResManager2::Instance();
    res->SetCanvas(&canvas);
    // A failed load returns from this function only. done is already true, so later calls do not
    // retry.
    ASSERT_TRUE(res->Load(GetGlobalSettings().GetResourcesDir() + "popups.xml")) << "the art tool's dialog pictures";
    res->DecodeImages();
    res->DecodeTextures();
    // Preloading runs step by step until PreloadStep reports it finished.
    while (!res->PreloadStep()) {
    }
}

void EnsureDialogArt() {
    // Pictures outlive every fixture: they are made once, on a canvas of their
    // own. Their pixels stay in memory, so a window's canvas draws them too.
    static clan::RecordingCanvas art_canvas;
    LoadDialogArt(art_canvas);
}

void UseDialogArt() {
    EnsureDialogArt();
    DialogResources res;
    // The lambdas ask the singleton at each call, so they read whatever art is loaded then.
    res.image = [](const std::string& name) { return ResManager2::Instance()->GetImage(name, false); };
    res.sprite = [](const std::string& name) { return ResManager2::Instance()->GetSprite(name); };
    res.resourcesDir = [] { return GetGlobalSettings().GetResourcesDir(); };
    SetDialogResources(res);
}

clan::Size PictureSize(const std::string& name) { return ResManager2::Instance()->GetImage(name, false).get_size(); }

// Builds the four custom tags and returns nullptr for any other. For image buttons, only the first
// of the 3-, 4- or 5-state attributes present is used.
clan::GUIComponent* MakeComponent(clan::GUIComponent* parent, const std::string& tag, const tinyxml2::XMLElement& e) {
    const DialogResources& res = GetDialogResources();
    if (tag == "imagebutton") {
        auto* b = new ImageButton(parent);
        if (HasLayoutAttribute(e, "image_3s")) b->set_image_3s(res.GetImage(LayoutAttributeText(e, "image_3s")));
        else if (HasLayoutAttribute(e, "image_4s")) b->set_image_4s(res.GetImage(LayoutAttributeText(e, "image_4s")));
        else if (HasLayoutAttribute(e, "image_5s")) b->set_image_5s(res.GetImage(LayoutAttributeText(e, "image_5s")));
        if (HasLayoutAttribute(e, "text")) b->set_text(LayoutAttributeText(e, "text"));
        return b;
    }
    if (tag == "textcomponent") {
        auto* t = new TextComponent(parent);
        if (HasLayoutAttribute(e, "text")) t->set_text(LayoutAttributeText(e, "text"));
        return t;
    }
    if (tag == "numbercomponent") {
        auto* n = new NumberComponent(parent);
        if (HasLayoutAttribute(e, "image")) n->set_image(res.GetImage(LayoutAttributeText(e, "image")));
        // init_number defaults to 0 and show_sign to true when the layout leaves them out.
        n->set_number(LayoutAttributeInt(e, "init_number", 0), LayoutAttributeBool(e, "show_sign", true));
        if (HasLayoutAttribute(e, "align")) n->set_align(LayoutAttributeInt(e, "align", 0));
        return n;
    }
    if (tag == "imageviewex") {
        auto* v = new clan::ImageView(parent);
        const clan::Image image = res.GetImage(LayoutAttributeText(e, "image"));
        // A missing picture leaves the view without an image and with its default geometry.
        if (!image.is_null()) {
            v->set_image(image);
            v->set_geometry(clan::Rect(clan::Point(), image.get_size()));
        }
        return v;
    }
    return nullptr;
}

PopupFixture::PopupFixture() {
    // Installs a clock that reads now_us, so timers see only time added by Tick.
    clan::System::set_clock([this] { return now_us; });
    UseDialogArt();
    root = new clan::GUIComponent(&manager, clan::Rect(0, 0, 1280, 734), "root");
}

// Undone in reverse: the tree, then the real clock, then empty dialog resources.
PopupFixture::~PopupFixture() {
    delete root;
    clan::System::set_clock(nullptr);
    SetDialogResources(DialogResources());
}

// Zero or negative ms does nothing.
void PopupFixture::Tick(int ms) {
    while (ms > 0) {
        const int step = ms < kTickStepMs ? ms : kTickStepMs;
        now_us += uint64_t(step) * 1000;
        ms -= step;
        clan::Timer::process_timers();
    }
}

void PopupFixture::Key(clan::InputEvent::Type type, int id) {
    clan::InputEvent e;
    e.type = type;
    e.device = clan::InputEvent::keyboard;
    e.id = id;
    manager.deliver_input(e);
}

void PopupFixture::PressAndRelease(int id) {
    Key(clan::InputEvent::pressed, id);
    Key(clan::InputEvent::released, id);
}

void PopupFixture::Press(const clan::Point& at) {
    clan::InputEvent e;
    e.type = clan::InputEvent::pressed;
    e.device = clan::InputEvent::pointer;
    e.id = clan::mouse_left;
    e.mouse_pos = at;
    manager.deliver_input(e);
}

void PopupFixture::Release(const clan::Point& at) {
    clan::InputEvent e;
    e.type = clan::InputEvent::released;
    e.device = clan::InputEvent::pointer;
    e.id = clan::mouse_left;
    e.mouse_pos = at;
    manager.deliver_input(e);
}

void PopupFixture::Click(const clan::Point& at) {
    Press(at);
    Release(at);
}

// Records are cleared before and after, so the result holds only this layer's draws and the canvas
// is left empty.
std::vector<clan::DrawRecord> PopupFixture::Draw(clan::GUIComponent* layer) {
    canvas.clear_records();
    layer->render(canvas);
    std::vector<clan::DrawRecord> records = canvas.records();
    canvas.clear_records();
    return records;
}

// Keeps only text runs, in draw order.
std::vector<std::string> PopupFixture::Texts(const std::vector<clan::DrawRecord>& records) {
    std::vector<std::string> texts;
    for (const clan::DrawRecord& r : records)
        if (r.kind == clan::DrawRecord::text_run) texts.push_back(r.text);
    return texts;
}

} // namespace popups_test
