/*
 * Sets a team's id and instance at construction, fills its fields from a field-mask record in
 * Read, and on destruction clears the team link of any member that still points at it.
 */
#include "model/MatchGameTeam.h"

#include "model/GameUser.h"
#include "base/ByteArchive.h"

MatchGameTeam::MatchGameTeam(uint32_t id, MatchInstance* instance) : id_(id), instance_(instance) {}

MatchGameTeam::~MatchGameTeam()
{
    for (GameUser* u : members_)
        if (u->matchTeam_ == this)
            u->matchTeam_ = nullptr;
}

void MatchGameTeam::Read(ByteArchive& ar)
{
    ReadFieldMaskRecord(ar, [this, &ar](uint32_t f) {
        switch (f) {
        case 0: value1_ = ar.U32(); break;
        case 1: value2_ = ar.U16(); break;
        case 2: value3_ = ar.U32(); break;
        case 3: ar.ReadString(name_); break;
        case 4: value4_ = ar.U32(); break;
        default:
            return false;
        }
        // Only fields the record carried are marked, and Read never clears bits, so marks from
        // several reads add up until ClearChanged.
        changed_.set(f);
        return true;
    });
}
