/*
 * Stores each message's payload in a map keyed by its kind. The constructors set the kind and add
 * a payload, and the getters answer 0 or a default value when the payload is missing.
 * HandleDefault of each kind raises the target widget's matching signals through EmitConsuming,
 * which marks the message consumed when a signal's result is true. Types read here: for focus, 1
 * means gained and 0 lost; for activation, 1 means activated and 0 deactivated; for pointer, 0
 * means enter and 1 exit.
 */
#include "wui/Message.h"

#include "wui/Widget.h"

namespace wui {

boost::shared_ptr<MessageData> Message::GetData(int dataKind) const
{
    auto it = data_.find(dataKind);
    // A kind with no entry yields an empty pointer.
    return it != data_.end() ? it->second : boost::shared_ptr<MessageData>();
}

template <class Sig, class... Args>
void Message::EmitConsuming(const Sig& sig, Args&&... args)
{
    // A signal with no slots never consumes. Otherwise the message is consumed when EmitShared
    // returns true, and nothing here clears a consumed state set earlier.
    if (sig->empty())
        return;
    if (EmitShared(sig, std::forward<Args>(args)...))
        SetConsumed();
}

CloseMessage::CloseMessage()
{
    SetKind(CloseMessageKind);
    SetData(CloseMessageKind, boost::shared_ptr<MessageData>(new CloseMessageData()));
}

void CloseMessage::HandleDefault()
{
    if (Widget* t = GetTarget())
        EmitConsuming(t->CloseSig());
}

ActivationChangeMessage::ActivationChangeMessage()
{
    SetKind(ActivationMessageKind);
    SetData(ActivationMessageKind, boost::shared_ptr<MessageData>(new ActivationChangeMessageData()));
}

int ActivationChangeMessage::GetActivationType() const
{
    auto* p = PayloadOf<ActivationChangeMessageData>(ActivationMessageKind);
    return p ? p->type : 0;
}

void ActivationChangeMessage::SetActivationType(int type)
{
    EnsurePayload<ActivationChangeMessageData>(ActivationMessageKind)->type = type;
}

void ActivationChangeMessage::HandleDefault()
{
    Widget* t = GetTarget();
    if (!t)
        return;
    int type = GetActivationType();
    // Types other than 1 and 0 raise no signal and leave the message unchanged.
    if (type == 1)
        EmitConsuming(t->ActivatedSig());
    else if (type == 0)
        EmitConsuming(t->DeactivatedSig());
}

FocusChangeMessage::FocusChangeMessage()
{
    SetKind(FocusMessageKind);
    SetData(FocusMessageKind, boost::shared_ptr<MessageData>(new FocusChangeMessageData()));
}

int FocusChangeMessage::GetFocusType() const
{
    auto* p = PayloadOf<FocusChangeMessageData>(FocusMessageKind);
    return p ? p->type : 0;
}

void FocusChangeMessage::SetFocusType(int type) { EnsurePayload<FocusChangeMessageData>(FocusMessageKind)->type = type; }

void FocusChangeMessage::HandleDefault()
{
    Widget* t = GetTarget();
    if (!t)
        return;
    int type = GetFocusType();
    if (type == 1)
        EmitConsuming(t->FocusGainedSig());
    else if (type == 0)
        EmitConsuming(t->FocusLostSig());
}

InputMessage::InputMessage()
{
    SetKind(InputMessageKind);
    SetData(InputMessageKind, boost::shared_ptr<MessageData>(new InputMessageData()));
}

InputEvent InputMessage::GetEvent() const
{
    auto* p = PayloadOf<InputMessageData>(InputMessageKind);
    return p ? p->event : InputEvent();
}

void InputMessage::SetEvent(const InputEvent& e) { EnsurePayload<InputMessageData>(InputMessageKind)->event = e; }

void InputMessage::HandleDefault()
{
    Widget* t = GetTarget();
    if (!t)
        return;
    InputEvent e = GetEvent();
    WidgetRef alive(t);
    // The general input signal runs first, then the one for the event's type. The second runs even
    // when the first consumed, and either can consume. Event types not listed, such as Wheel,
    // raise only the general signal.
    EmitConsuming(t->InputSig(), e);
    // The first slot may have deleted the widget; its signals went with it.
    if (!alive)
        return;
    switch (e.type) {
    case Pressed: EmitConsuming(t->InputPressedSig(), e); break;
    case Released: EmitConsuming(t->InputReleasedSig(), e); break;
    case DoubleClick: EmitConsuming(t->InputDoubleclickSig(), e); break;
    case PointerMoved: EmitConsuming(t->InputPointerMovedSig(), e); break;
    case Hover: EmitConsuming(t->InputHoverSig(), e); break;
    default: break;
    }
}

PointerMessage::PointerMessage()
{
    SetKind(PointerMessageKind);
    SetData(PointerMessageKind, boost::shared_ptr<MessageData>(new PointerMessageData()));
}

int PointerMessage::GetPointerType() const
{
    auto* p = PayloadOf<PointerMessageData>(PointerMessageKind);
    return p ? p->type : 0;
}

void PointerMessage::SetPointerType(int type) { EnsurePayload<PointerMessageData>(PointerMessageKind)->type = type; }

void PointerMessage::HandleDefault()
{
    Widget* t = GetTarget();
    if (!t)
        return;
    int type = GetPointerType();
    if (type == 0)
        EmitConsuming(t->PointerEnterSig());
    else if (type == 1)
        EmitConsuming(t->PointerExitSig());
}

ResizeMessage::ResizeMessage()
{
    SetKind(ResizeMessageKind);
    SetData(ResizeMessageKind, boost::shared_ptr<MessageData>(new ResizeMessageData()));
}

Rect ResizeMessage::GetGeometry() const
{
    auto* p = PayloadOf<ResizeMessageData>(ResizeMessageKind);
    return p ? p->geometry : Rect();
}

void ResizeMessage::SetGeometry(const Rect& r) { EnsurePayload<ResizeMessageData>(ResizeMessageKind)->geometry = r; }

// A resize is always consumed, with or without slots, and raises no widget signal.
void ResizeMessage::HandleDefault() { SetConsumed(); }

} // namespace wui
