/*
 * Owns a match's instances and tracks which one is the prepare instance as instance stages change.
 * DeleteInstances clears users' last-instance links before the instances go.
 */
#include "model/Match.h"

#include "model/GameRoom.h"
#include "model/GameUser.h"
#include "model/MatchInstance.h"

namespace {
constexpr uint32_t kTypeSinglePrepare = 2; // instance 0 is prepared from the start and never moves
constexpr uint32_t kTypeChallenge = 4;
}

Match::Match(const Definition& def, GameRoom* room)
    : def_(def), matchingStages_(def.matchingStageCount), room_(room)
{
}

Match::~Match() { DeleteInstances(); }

Match::MatchingStage* Match::GetMatchingStage(uint32_t index)
{
    return index < matchingStages_.size() ? &matchingStages_[index] : nullptr;
}

MatchInstance* Match::GetInstance(uint32_t index) const
{
    return index < instances_.size() ? instances_[index].get() : nullptr;
}

void Match::DeleteInstances()
{
    // Cleared before the instances go, so the prepare pointer does not refer to a deleted
    // instance.
    prepareInstance_ = nullptr;
    for (auto& inst : instances_)
        inst->Reset();
    // Users keep a "last instance" link; it must not outlive the instance.
    if (room_)
        for (const auto& [id, user] : room_->GetUsers())
            for (auto& inst : instances_)
                if (user->lastMatchInstance_ == inst.get())
                    user->lastMatchInstance_ = nullptr;
    instances_.clear();
}

void Match::SetInstanceCount(uint16_t count)
{
    DeleteInstances();
    instanceCount_ = count;
    instances_.reserve(count);
    for (uint16_t i = 0; i < count; ++i)
        instances_.push_back(std::make_unique<MatchInstance>(i, this));
    // Only single-prepare matches start with a prepare instance; with zero instances it stays
    // null.
    prepareInstance_ = (def_.matchType == kTypeSinglePrepare && count > 0) ? instances_[0].get() : nullptr;
}

void Match::OnInstanceStageChanged(MatchInstance* instance, uint32_t previousStatus)
{
    const uint32_t stage = instance->GetMatchStage();
    // Only the low byte of the previous word is compared as the stage, so a change in the flag
    // bits above it alone does nothing.
    if (stage == (previousStatus & 0xFF))
        return;
    bool prepares;
    switch (def_.matchType) {
    case kTypeSinglePrepare:
        return;
    case kTypeChallenge:
        // Challenge matches keep an instance as prepare in stages 1 to 3, others in 1 and 2: a
        // default-type instance going from 2 to 3 drops its prepare role, and another instance
        // reaching stage 1 takes it over.
        prepares = stage >= 1 && stage <= 3;
        break;
    default:
        prepares = stage == 1 || stage == 2;
        break;
    }
    if (prepares)
        prepareInstance_ = instance;
    else if (prepareInstance_ == instance)
        prepareInstance_ = nullptr;
}
