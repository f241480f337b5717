/*
 * Keeps the state of one match instance: the status and stage times set from the room, the users
 * taking part, and the teams and score objects it owns, along with the two-way links between all
 * of these. AddUser and RemoveUser update both sides of each link. On one side are users_, a
 * team's members_ and an object's user_; on the other are the user's matchInstance_, matchTeam_
 * and matchObject_. Time queries use the room's clock when there is one. Reset, which the
 * destructor also runs, unlinks everything before the owned teams and objects are freed.
 */
#include "model/MatchInstance.h"

#include "model/GameRoom.h"
#include "model/GameUser.h"
#include "model/Match.h"
#include "model/MatchGameTeam.h"
#include "model/MatchObject.h"

#include <algorithm>
#include <ctime>

namespace {
constexpr uint32_t kTypeChallenge = 4;
constexpr uint8_t kTeamModeObjects = 0;
}

MatchInstance::MatchInstance(uint16_t index, Match* match) : index_(index), match_(match) {}

MatchInstance::~MatchInstance() { Reset(); }

int64_t MatchInstance::Now() const
{
    GameRoom* room = match_ ? match_->GetRoom() : nullptr;
    // Without a match or room, the time falls back to std::time, in whole seconds.
    return room ? room->Now() : static_cast<int64_t>(std::time(nullptr));
}

uint32_t MatchInstance::GetMatchingUserCount() const
{
    // A stored count wins. Only when it is 0 is the count derived as users minus flagged users;
    // for example, 10 users with 3 flagged gives 7. A stored 0 therefore cannot be told apart from
    // no stored value.
    if (matchingUserCount_ != 0)
        return static_cast<uint32_t>(matchingUserCount_);
    return static_cast<uint32_t>(static_cast<int64_t>(users_.size()) - flaggedUsers_);
}

uint32_t MatchInstance::GetMatchStageRemainSeconds() const
{
    int64_t now = Now();
    // The result is clamped at 0 so that an end already past never wraps the unsigned result; for
    // example, end 100 and now 130 gives 0.
    return matchStageEnd_ >= now ? static_cast<uint32_t>(matchStageEnd_ - now) : 0;
}

uint32_t MatchInstance::GetMatchingStageRemainSeconds() const
{
    // Matching time counts only while the low byte of the status equals kStageRunning.
    if (GetMatchStage() != kStageRunning)
        return 0;
    int64_t now = Now();
    return matchingStageEnd_ >= now ? static_cast<uint32_t>(matchingStageEnd_ - now) : 0;
}

int64_t MatchInstance::GetMatchStageElapseSeconds() const
{
    int64_t now = Now();
    return now >= matchStageBegin_ ? now - matchStageBegin_ : 0;
}

int64_t MatchInstance::GetMatchingStageElapseSeconds() const
{
    int64_t now = Now();
    return now >= matchingStageBegin_ ? now - matchingStageBegin_ : 0;
}

void MatchInstance::SetStatus(uint32_t status)
{
    // A repeated status changes nothing and does not notify the match, so previousStatus_ keeps
    // the last real change.
    if (status == status_)
        return;
    // The old value is saved before the overwrite so that OnInstanceStageChanged receives it.
    previousStatus_ = status_;
    status_ = status;
    if (match_)
        match_->OnInstanceStageChanged(this, previousStatus_);
}

void MatchInstance::SetMatchingUserCount(int32_t count)
{
    matchingUserCount_ = count;
    // Sets bit kChangedMatchingUserCount, which TestFlag reports until ClearChangedValues is
    // called.
    changedValues_ |= 1u << kChangedMatchingUserCount;
}

void MatchInstance::SetLoseScore(int32_t score)
{
    loseScore_ = score;
    changedValues_ |= 1u << kChangedLoseScore;
}

void MatchInstance::AddUser(GameUser* user)
{
    // Adding a user twice does nothing, so the flagged count is taken once per user.
    if (std::find(users_.begin(), users_.end(), user) != users_.end())
        return;
    // A user plays in one instance at a time; the old one must not keep it.
    if (user->matchInstance_ && user->matchInstance_ != this)
        user->matchInstance_->RemoveUser(user);
    users_.push_back(user);
    // RemoveUser decrements by the same flag test. The count stays balanced only if the flag is
    // unchanged in between or AdjustFlaggedUsers has followed the change.
    if (user->HasMatchFlags(kMatchFlagCounted))
        ++flaggedUsers_;
    user->lastMatchInstance_ = user->matchInstance_;
    user->matchInstance_ = this;
    if (!match_)
        return;
    // In team mode the user joins the team whose id equals its game team id. If no such team
    // exists, the user stays in the instance without a team link.
    if (match_->GetTeamMode() == Match::kTeamModeTeams) {
        if (MatchGameTeam* team = FindTeam(static_cast<uint32_t>(user->GetGameTeamId()))) {
            if (std::find(team->members_.begin(), team->members_.end(), user) == team->members_.end()) {
                // Leaving the old team's list first keeps the user in a single members_ list.
                if (user->matchTeam_ && user->matchTeam_ != team) {
                    auto& old = user->matchTeam_->members_;
                    old.erase(std::remove(old.begin(), old.end(), user), old.end());
                }
                team->members_.push_back(user);
                user->matchTeam_ = team;
            }
        }
    } else if (match_->GetTeamMode() == kTeamModeObjects && match_->GetMatchType() == kTypeChallenge) {
        if (MatchObject* object = FindMatchObject(user->GetId())) {
            if (user->matchObject_ && user->matchObject_ != object)
                user->matchObject_->user_ = nullptr;
            if (object->user_ && object->user_ != user)
                object->user_->matchObject_ = nullptr;
            object->user_ = user;
            user->matchObject_ = object;
        }
    }
}

void MatchInstance::RemoveUser(GameUser* user)
{
    auto it = std::find(users_.begin(), users_.end(), user);
    if (it == users_.end()) {
        // Not ours: only drop a stale link that points here.
        if (user->matchInstance_ == this)
            user->matchInstance_ = nullptr;
        return;
    }
    // This mirrors the increment in AddUser.
    if (user->HasMatchFlags(kMatchFlagCounted))
        --flaggedUsers_;
    if (MatchGameTeam* team = user->matchTeam_) {
        auto& m = team->members_;
        m.erase(std::remove(m.begin(), m.end(), user), m.end());
        user->matchTeam_ = nullptr;
    }
    // lastMatchInstance_ keeps this instance after the user leaves it.
    user->lastMatchInstance_ = this;
    user->matchInstance_ = nullptr;
    if (MatchObject* object = user->matchObject_) {
        if (object->user_ == user)
            object->user_ = nullptr;
        user->matchObject_ = nullptr;
    }
    users_.erase(it);
}

void MatchInstance::Reset()
{
    // Each RemoveUser call erases exactly one entry, so the loop ends. Taking users from the back
    // avoids shifting the vector.
    while (!users_.empty())
        RemoveUser(users_.back());
    // Clearing users' back-links before the unique_ptrs free the teams leaves no user pointing at
    // a freed team.
    for (auto& team : teams_)
        UnlinkTeam(team.get());
    teams_.clear();
    for (auto& object : objects_)
        UnlinkObject(object.get());
    objects_.clear();
    beginTime_ = 0;
    previousStatus_ = 0;
    matchStageBegin_ = matchStageEnd_ = 0;
    matchingStageBegin_ = matchingStageEnd_ = 0;
    loseScore_ = 0;
    matchingUserCount_ = 0;
    changedValues_ = 0;
    flaggedUsers_ = 0;
    matchingStageIndex_ = kNoMatchingStage;
}

// This is a linear search; the first object with the id wins, and nullptr means none.
MatchObject* MatchInstance::FindMatchObject(uint32_t userId) const
{
    for (const auto& o : objects_)
        if (o->GetUserId() == userId)
            return o.get();
    return nullptr;
}

MatchGameTeam* MatchInstance::FindTeam(uint32_t teamId) const
{
    // AddTeam does not check ids, so if two teams share an id, FindTeam returns the earlier one.
    for (const auto& t : teams_)
        if (t->GetId() == teamId)
            return t.get();
    return nullptr;
}

MatchGameTeam* MatchInstance::AddTeam(std::unique_ptr<MatchGameTeam> team)
{
    for (const auto& t : teams_)
        if (t.get() == team.get())
            return t.get();
    // The instance takes ownership. The returned pointer stays valid until RemoveTeam or Reset.
    teams_.push_back(std::move(team));
    return teams_.back().get();
}

MatchObject* MatchInstance::AddObject(std::unique_ptr<MatchObject> object)
{
    for (const auto& o : objects_)
        if (o.get() == object.get())
            return o.get();
    objects_.push_back(std::move(object));
    return objects_.back().get();
}

void MatchInstance::UnlinkTeam(MatchGameTeam* team)
{
    // Only back-links that still point at this team are cleared; a user already moved elsewhere
    // keeps its new team.
    for (GameUser* u : team->members_)
        if (u->matchTeam_ == team)
            u->matchTeam_ = nullptr;
    team->members_.clear();
}

void MatchInstance::UnlinkObject(MatchObject* object)
{
    // The user's link is dropped only if it names this object, and the object side is cleared
    // either way.
    if (object->user_ && object->user_->matchObject_ == object)
        object->user_->matchObject_ = nullptr;
    object->user_ = nullptr;
}

bool MatchInstance::RemoveTeam(MatchGameTeam* team)
{
    for (auto it = teams_.begin(); it != teams_.end(); ++it) {
        if (it->get() == team) {
            UnlinkTeam(team);
            // The team is unlinked before the erase, because the erase destroys it.
            teams_.erase(it);
            return true;
        }
    }
    return false;
}

bool MatchInstance::RemoveObject(MatchObject* object)
{
    for (auto it = objects_.begin(); it != objects_.end(); ++it) {
        if (it->get() == object) {
            UnlinkObject(object);
            objects_.erase(it);
            return true;
        }
    }
    return false;
}
