#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

enum class MessageBoxButtons { ok, ok_cancel, yes_no };
enum class MessageBoxResult { ok, cancel, yes, no };

// The first button's answer (OK or Yes), as a box answered by Enter gives.
MessageBoxResult DefaultMessageBoxAnswer(MessageBoxButtons buttons);

// A modal message box (UTF-8 texts). Without a display the text is logged on
// stderr and the default answer returned. The box takes the keyboard: Enter
// presses its default button, Escape its last, a letter the button whose
// label names it; a key already down when it opened is not the box's.
MessageBoxResult ShowMessageBox(const std::string& text, const std::string& caption,
                                MessageBoxButtons buttons = MessageBoxButtons::ok);

// The title a box with an empty caption shows: the program's, set once at
// start. Callers and answerers still see the caption they gave.
void SetMessageBoxTitle(const std::string& title);

// Tests answer boxes themselves; an empty answerer restores the real boxes.
// Returns the previous answerer.
using MessageBoxAnswerer =
    std::function<MessageBoxResult(const std::string& text, const std::string& caption, MessageBoxButtons buttons)>;
MessageBoxAnswerer SetMessageBoxAnswerer(MessageBoxAnswerer answerer);

// Told on the box's thread as each box opens and as it closes, answered by
// the player or by a test: what the player gave other windows meanwhile was
// meant for none of them. As it opens, the watch names the window the box
// stops (its X id, 0 for none), which the box is modal to: a window manager
// then hands the box the keyboard whenever the player clicks that window.
// Plain functions, set once: nothing they reach can end before the process.
struct ModalBoxWatch {
    uint64_t (*opened)() = nullptr;
    void (*closed)() = nullptr;
};
void SetModalBoxWatch(ModalBoxWatch watch);

} // namespace platform
