/*
 * Sets a user's score record with its user id and instance, fills it from a field-mask record in
 * Read, and on destruction clears the paired user's matchObject_ if that still points here.
 */
#include "model/MatchObject.h"

#include "model/GameUser.h"
#include "base/ByteArchive.h"

MatchObject::MatchObject(uint32_t userId, MatchInstance* instance) : userId_(userId), instance_(instance) {}

MatchObject::~MatchObject()
{
    if (user_ && user_->matchObject_ == this)
        user_->matchObject_ = nullptr;
}

void MatchObject::Read(ByteArchive& ar)
{
    ReadFieldMaskRecord(ar, [this, &ar](uint32_t f) {
        switch (f) {
        case 0: ar.ReadString(name_); break;
        case 1: value1_ = ar.I32(); break;
        case 2: value2_ = ar.I32(); break;
        case 3: value3_ = ar.I32(); break;
        case 4: freeUsed_ = ar.U16(); break;
        case 5: payUsed_ = ar.U16(); break;
        // Fields 6 to 8 map to round score indices 0 to 2 through f - 6; for example, field 7
        // fills roundScores_[1].
        case 6: case 7: case 8: roundScores_[f - 6] = ar.I32(); break;
        default:
            return false;
        }
        changed_.set(f);
        return true;
    });
}
