/*
 * Defines the messages that carry one host-window event to one widget. A Message holds a kind, a
 * consumed flag, an unowned target widget and a map of payloads keyed by an int. Each subclass is
 * built from a plain Message through its explicit constructor and reads or writes its own payload
 * class through PayloadOf and EnsurePayload. Copying a Message copies the map but not the payload
 * objects, so the copies share those objects. HandleDefault is the hook a subclass overrides to
 * turn the message into its target's signals.
 */
#pragma once
#include <boost/shared_ptr.hpp>
#include <map>

#include "wui/InputEvent.h"
#include "wui/Rect.h"

namespace wui {

class Widget;

// Payload base; each message class stores its payload under its own kind.
class MessageData {
public:
    // The virtual destructor makes the class polymorphic, which the dynamic_cast in PayloadOf
    // needs.
    virtual ~MessageData() = default;
};

// Carries no fields; having it stored marks a close payload as present.
class CloseMessageData : public MessageData {};
class ActivationChangeMessageData : public MessageData {
public:
    int type = 0;
};
class FocusChangeMessageData : public MessageData {
public:
    int type = 0;
};
class InputMessageData : public MessageData {
public:
    InputEvent event;
};
class PointerMessageData : public MessageData {
public:
    int type = 0;
};
class ResizeMessageData : public MessageData {
public:
    Rect geometry;
};

// BareMessageKind is the kind a default-built Message starts with.
enum MessageKind {
    BareMessageKind = 0,
    CloseMessageKind = 1,
    ActivationMessageKind = 2,
    FocusMessageKind = 3,
    InputMessageKind = 4,
    PointerMessageKind = 5,
    ResizeMessageKind = 6,
};

// One event of a host window on its way to one widget. Copies share payloads.
class Message {
public:
    Message() = default;
    // The map's shared_ptrs are copied, so a change made inside a payload object shows in every
    // copy that shares it.
    Message(const Message&) = default;
    Message& operator=(const Message&) = default;
    virtual ~Message() = default;
    // Turns the message into the target's signals; the base does nothing.
    virtual void HandleDefault() {}

    bool IsKind(int k) const { return kind_ == k; }
    int GetKind() const { return kind_; }
    void SetKind(int k) { kind_ = k; }
    // There is no way to clear the flag once it is set.
    void SetConsumed() { consumed_ = true; }
    bool IsConsumed() const { return consumed_; }
    void SetTarget(Widget* w) { target_ = w; }
    Widget* GetTarget() const { return target_; }
    boost::shared_ptr<MessageData> GetData(int dataKind) const;
    // This replaces the entry in this message's own map only, so copies made earlier keep their
    // old payload.
    void SetData(int dataKind, const boost::shared_ptr<MessageData>& data) { data_[dataKind] = data; }

protected:
    // Emits a bool signal of the target; a true result consumes the message.
    template <class Sig, class... Args>
    void EmitConsuming(const Sig& sig, Args&&... args);

    // The result is null when the stored payload is not a T, because dynamic_cast returns null for
    // the wrong type.
    template <class T>
    T* PayloadOf(int dataKind) const
    {
        return dynamic_cast<T*>(GetData(dataKind).get());
    }
    // A payload of another type under the same kind is replaced by a fresh default T. A new
    // payload goes into this message's map only, while writes to a payload that already exists
    // reach every copy sharing it.
    template <class T>
    T* EnsurePayload(int dataKind)
    {
        T* p = PayloadOf<T>(dataKind);
        if (!p) {
            boost::shared_ptr<T> fresh(new T());
            p = fresh.get();
            data_[dataKind] = fresh;
        }
        return p;
    }

private:
    bool consumed_ = false;
    int kind_ = BareMessageKind;
    // This is a raw pointer that the message never deletes.
    Widget* target_ = nullptr;
    std::map<int, boost::shared_ptr<MessageData>> data_;
};

class CloseMessage : public Message {
public:
    CloseMessage();
    // Keeps m's kind, target, consumed flag and shared payloads, and does not change the kind.
    explicit CloseMessage(const Message& m) : Message(m) {}
    void HandleDefault() override;
};

class ActivationChangeMessage : public Message {
public:
    ActivationChangeMessage();
    explicit ActivationChangeMessage(const Message& m) : Message(m) {}
    int GetActivationType() const;
    void SetActivationType(int type);
    void HandleDefault() override;
};

class FocusChangeMessage : public Message {
public:
    FocusChangeMessage();
    explicit FocusChangeMessage(const Message& m) : Message(m) {}
    int GetFocusType() const;
    void SetFocusType(int type);
    void HandleDefault() override;
};

class InputMessage : public Message {
public:
    InputMessage();
    explicit InputMessage(const Message& m) : Message(m) {}
    InputEvent GetEvent() const;
    void SetEvent(const InputEvent& e);
    void HandleDefault() override;
};

class PointerMessage : public Message {
public:
    PointerMessage();
    explicit PointerMessage(const Message& m) : Message(m) {}
    int GetPointerType() const;
    void SetPointerType(int type);
    void HandleDefault() override;
};

class ResizeMessage : public Message {
public:
    ResizeMessage();
    explicit ResizeMessage(const Message& m) : Message(m) {}
    Rect GetGeometry() const;
    void SetGeometry(const Rect& r);
    void HandleDefault() override;
};

} // namespace wui
