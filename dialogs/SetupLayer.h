#pragma once
#include "clan/Callback.h"
#include "clan/Image.h"
#include "ui/DragComponent.h"

#include <string>

namespace clan {
class CheckBox;
class Slider;
} // namespace clan

// The table's draggable settings pop-up: music and effect volume sliders with
// step buttons, and switches for the visual effects and the sound. Only OK
// reports the values; cancel and close leave the caller's settings alone.
class SetupLayer : public DragComponent {
public:
    explicit SetupLayer(clan::GUIComponent* parent);

    using clan::GUIComponent::get_named_item;
    // Throws clan::Exception "Cannot find SetupLayer named item: %1".
    static SetupLayer* get_named_item(clan::GUIComponent* reference, const std::string& id);

    void on_input(clan::GUIMessage& msg) override;
    void on_render(clan::Canvas& canvas, const clan::Rect& clip) override;
    bool is_drag_area(int x, int y) override;

    virtual void Init();
    // Shows the current options; the caller then makes the layer visible.
    void SetValues(int music, int sound, bool close_effect, bool close_sound);
    // -1 or +1 page step.
    void StepMusicVolume(int direction);
    void StepSoundVolume(int direction);
    void OnOk();
    void OnCancel();

    // (music position, sound position, effects off, sound off)
    clan::Callback<void(int, int, bool, bool)>& FuncSettingsChanged() { return func_settings_changed_; }

private:
    static void Step(clan::Slider* slider, int direction);

    clan::Image back_;
    clan::Slider* music_ = nullptr;
    clan::Slider* sound_ = nullptr;
    clan::CheckBox* close_effect_ = nullptr;
    clan::CheckBox* close_sound_ = nullptr;
    clan::Callback<void(int, int, bool, bool)> func_settings_changed_;
};
