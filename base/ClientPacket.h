#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// One message of the lobby link: a body with separate read and write
// positions, plus the header fields that the frames carry beside it.
class ClientPacket {
public:
    // Asks the framing transports to compress the body.
    static constexpr uint32_t kFlagCompress = 0x100;

    ClientPacket(int32_t tag = 0, uint16_t mainId = 0, uint16_t subId = 0)
        : tag_(tag), mainId_(mainId), subId_(subId) {}
    ClientPacket(const ClientPacket& other)
        : body_(other.body_), tag_(other.tag_), mainId_(other.mainId_), subId_(other.subId_),
          flags_(other.flags_), arrivalUs_(other.arrivalUs_) {}
    ClientPacket& operator=(const ClientPacket& other)
    {
        body_ = other.body_;
        readPos_ = 0;
        tag_ = other.tag_;
        mainId_ = other.mainId_;
        subId_ = other.subId_;
        flags_ = other.flags_;
        arrivalUs_ = other.arrivalUs_;
        return *this;
    }
    virtual ~ClientPacket() = default;

    int32_t GetTag() const { return tag_; }
    void SetTag(int32_t tag) { tag_ = tag; }
    uint16_t GetMainId() const { return mainId_; }
    void SetMainId(uint16_t id) { mainId_ = id; }
    uint16_t GetSubId() const { return subId_; }
    void SetSubId(uint16_t id) { subId_ = id; }
    uint32_t GetFlags() const { return flags_; }
    void SetFlags(uint32_t flags) { flags_ = flags; }
    // When the link handed the packet to the session, in microseconds of the
    // session's clock; 0 when not known.
    uint64_t GetArrival() const { return arrivalUs_; }
    void SetArrival(uint64_t us) { arrivalUs_ = us; }

    // The whole body, whatever has been read of it.
    const std::string& GetPayload() const { return body_; }
    size_t Size() const { return body_.size(); }
    size_t ReadPos() const { return readPos_; }
    size_t Remaining() const { return body_.size() - readPos_; }
    // Moves the read position; false (and no move) past the end.
    bool Skip(size_t n)
    {
        if (n > Remaining()) return false;
        readPos_ += n;
        return true;
    }

    void Write(const void* data, size_t n)
    {
        if (n) body_.append(static_cast<const char*>(data), n);
    }
    // Copies n bytes at the read position; false and nothing consumed when short.
    bool Read(void* out, size_t n)
    {
        if (n > Remaining()) return false;
        if (n) std::memcpy(out, body_.data() + readPos_, n);
        readPos_ += n;
        return true;
    }
    // Replaces the body and rewinds reading.
    void SetPayload(std::string body)
    {
        body_ = std::move(body);
        readPos_ = 0;
    }

private:
    std::string body_;
    size_t readPos_ = 0;
    int32_t tag_ = 0;
    uint16_t mainId_ = 0;
    uint16_t subId_ = 0;
    uint32_t flags_ = 0;
    uint64_t arrivalUs_ = 0;
};
