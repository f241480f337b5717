#include "model/MatchGameTeam.h"

#include "model/GameUser.h"
#include "net/ByteArchive.h"

MatchGameTeam::MatchGameTeam(uint32_t id, MatchInstance* instance) : id_(id), instance_(instance) {}

MatchGameTeam::~MatchGameTeam()
{
    for (GameUser* u : members_)
        if (u->matchTeam_ == this)
            u->matchTeam_ = nullptr;
}

void MatchGameTeam::Read(ByteArchive& ar)
{
    const std::vector<uint32_t> mask = ReadFieldMask(ar);
    const uint32_t fields = static_cast<uint32_t>(mask.size()) * 32;
    for (uint32_t f = 0; f < fields; ++f) {
        if (!FieldMaskHas(mask, f))
            continue;
        const uint16_t size = ar.U16();
        switch (f) {
        case 0: value1_ = ar.U32(); break;
        case 1: value2_ = ar.U16(); break;
        case 2: value3_ = ar.U32(); break;
        case 3: ar.ReadString(name_); break;
        case 4: value4_ = ar.U32(); break;
        default:
            ar.Require(size);
            ar.Packet().Skip(size);
            continue;
        }
        changed_.set(f);
    }
}
