/*
 * A draggable settings pop-up built from a layout file: Init looks up its sliders, check boxes and
 * buttons by name and binds the buttons. SetValues fills them in, OK reports them through
 * func_settings_changed_ and hides, and cancel or close only hide. Presses anywhere on it are
 * consumed; Esc and Enter releases act as close and OK while it is visible.
 */
#include "dialogs/SetupLayer.h"

#include "app/SoundManager.h"
#include "clan/CheckBox.h"
#include "clan/Slider.h"
#include "dialogs/DialogResources.h"
#include "dialogs/PopupRules.h"
#include "ui/ImageButton.h"

namespace {
const char* const kTypeName = "SetupLayer";
const char* const kLayoutFile = "setup_layer.xml";
const char* const kBackImage = "popdlg_back";
const char* const kSound = "popdlg";
const char* const kCheckBoxClass = "class1";
} // namespace

SetupLayer::SetupLayer(clan::GUIComponent* parent) : DragComponent(parent, kTypeName) {}

SetupLayer* SetupLayer::get_named_item(clan::GUIComponent* reference, const std::string& id) {
    return clan::get_named_item_as<SetupLayer>(reference, id, kTypeName);
}

void SetupLayer::Init() {
    back_ = GetDialogResources().GetImage(kBackImage);
    if (!back_.is_null()) set_geometry(clan::Rect(get_geometry().get_top_left(), back_.get_size()));
    // The named lookups below need the components this layout creates, so this comes first.
    create_components(GetDialogResources().LayoutPath(kLayoutFile));

    music_ = clan::Slider::get_named_item(this, "setup_slider_backsnd");
    sound_ = clan::Slider::get_named_item(this, "setup_slider_gamesnd");
    close_effect_ = clan::CheckBox::get_named_item(this, "close_effect");
    close_sound_ = clan::CheckBox::get_named_item(this, "close_snd");
    ImageButton* close = ImageButton::get_named_item(this, "setup_btn_close");
    ImageButton* ok = ImageButton::get_named_item(this, "setup_btn_ok");
    ImageButton* cancel = ImageButton::get_named_item(this, "setup_btn_cancel");
    ImageButton* music_down = ImageButton::get_named_item(this, "setup_btn_decrease_backsnd");
    ImageButton* music_up = ImageButton::get_named_item(this, "setup_btn_increase_backsnd");
    ImageButton* sound_down = ImageButton::get_named_item(this, "setup_btn_decrease_gamesnd");
    ImageButton* sound_up = ImageButton::get_named_item(this, "setup_btn_increase_gamesnd");

    close_effect_->set_class_name(kCheckBoxClass);
    close_sound_->set_class_name(kCheckBoxClass);
    close->func_clicked.set([this] { set_visible(false); });
    ok->func_clicked.set([this] { OnOk(); });
    cancel->func_clicked.set([this] { OnCancel(); });
    music_down->func_clicked.set([this] { StepMusicVolume(-1); });
    music_up->func_clicked.set([this] { StepMusicVolume(+1); });
    sound_down->func_clicked.set([this] { StepSoundVolume(-1); });
    sound_up->func_clicked.set([this] { StepSoundVolume(+1); });
}

void SetupLayer::SetValues(int music, int sound, bool close_effect, bool close_sound) {
    // Before Init the controls are null, so nothing is set.
    if (!music_) return;
    music_->set_position(music);
    sound_->set_position(sound);
    close_effect_->set_checked(close_effect);
    close_sound_->set_checked(close_sound);
    // Taking focus lets the key releases handled in on_input reach this layer.
    set_focus();
}

void SetupLayer::Step(clan::Slider* slider, int direction) {
    // Moves one page step: position 40 with page step 10 and direction -1 becomes 30.
    if (slider) slider->set_position(slider->get_position() + direction * slider->get_page_step()); // clamps
}

void SetupLayer::StepMusicVolume(int direction) { Step(music_, direction); }

void SetupLayer::StepSoundVolume(int direction) { Step(sound_, direction); }

void SetupLayer::OnOk() {
    if (!music_) return;
    // The callback may destroy this layer; the weak lifetime shows that, and then no member is
    // touched again.
    const std::weak_ptr<void> alive = get_lifetime();
    func_settings_changed_.invoke(music_->get_position(), sound_->get_position(), close_effect_->is_checked(),
                                  close_sound_->is_checked());
    if (alive.expired()) return;
    SoundManager::Instance().PlayEffect(kSound);
    set_visible(false);
}

void SetupLayer::OnCancel() {
    // Cancel plays the pop-up sound like OK but reports nothing; the close button hides silently.
    SoundManager::Instance().PlayEffect(kSound);
    set_visible(false);
}

void SetupLayer::on_render(clan::Canvas& canvas, const clan::Rect&) {
    if (!back_.is_null()) back_.draw(canvas, 0, 0);
}

bool SetupLayer::is_drag_area(int x, int y) {
    // Each drag-area query also takes focus, for the Esc and Enter handling.
    set_focus();
    return IsPopupDragArea(x, y);
}

void SetupLayer::on_input(clan::GUIMessage& msg) {
    // The drag base sees every message first; presses are then consumed so they stop at the
    // pop-up.
    DragComponent::on_input(msg);
    if (msg.type != clan::GUIMessage::input) return;
    if (msg.input_event.type == clan::InputEvent::pressed) msg.set_consumed();
    // Keys act only while visible; Enter runs the full OnOk, callback included.
    if (!is_visible()) return;
    switch (PopupKeyReleased(msg)) {
    case PopupKey::close: set_visible(false); break;
    case PopupKey::confirm: OnOk(); break;
    case PopupKey::none: break;
    }
}
