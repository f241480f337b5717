#pragma once
// The frame's dialog layers as the frame view drives them: the bank withdraw
// and bank password dialogs, the match information panel, the match reward
// notice, the challenge result window and the timed prompt.
//
// The view's factory makes each layer through its maker and then talks to it
// through these faces only. The makers make the dialog layers of dialogs/,
// which satisfy the faces one to one (the same operations, names and
// arguments); tests put their own layers in their place.
#include "clan/Font.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace clan {
class GUIComponent;
}
class Match;

// What every face offers besides its own operations.
class FrameLayer {
public:
    virtual ~FrameLayer() = default;
    // The layer's component; it belongs to the GUI tree.
    virtual clan::GUIComponent* GetComponent() const = 0;
    virtual void Init() = 0;
};

class BankLayerFace : public FrameLayer {
public:
    virtual void SetWealth(int32_t bank, int32_t wealth) = 0;
    virtual void BindWithdraw(std::function<void(int32_t amount)> handler) = 0;
};

class BankPswLayerFace : public FrameLayer {
public:
    virtual void ClearInput() = 0;
    virtual void SetVerifyType(int32_t type) = 0;
    virtual void BindSubmit(std::function<void(const std::string& text, int32_t verifyType)> handler) = 0;
    virtual void BindRequestCode(std::function<void()> handler) = 0;
};

class MatchInfoLayerFace : public FrameLayer {
public:
    virtual void SetMatchName(const std::string& name) = 0;
    virtual void SetMatch(Match* match) = 0;
    virtual void SetMatchKind(int32_t kind) = 0;
    virtual void SetChallengeMatch(bool flag) = 0;
    virtual void SetStageTitle(const std::string& text) = 0;
    virtual void SetRemainSeconds(int64_t seconds) = 0;
    virtual void SetRank(int32_t rank) = 0;
    virtual void SetRankTotal(int32_t total) = 0;
    virtual void SetBestScore(int32_t score, uint32_t holder) = 0;
    virtual uint32_t GetBestHolder() const = 0;
    virtual void SetRoundScore(int index, int32_t score) = 0;
};

class MatchRewardLayerFace : public FrameLayer {
public:
    virtual void SetMatchName(const std::string& text) = 0;
    virtual void SetNickName(const std::string& text) = 0;
    virtual void SetRewardText(const std::string& text) = 0;
    virtual void SetRank(int32_t rank) = 0;
    virtual void SetScore(int32_t score) = 0;
};

class ChallengeLayerFace : public FrameLayer {
public:
    virtual void BindRechallenge(std::function<void()> handler) = 0;
    virtual void BindExitChallenge(std::function<void()> handler) = 0;
    virtual void SetBestScore(int32_t score) = 0;
    virtual void SetScore(int32_t score) = 0;
    virtual void SetRankTotal(int32_t total) = 0;
    virtual void SetRank(int32_t rank) = 0;
    virtual void SetPassRank(int32_t rank) = 0;
    virtual void SetFeeValue(int32_t value) = 0;
    virtual void SetFeeType(int32_t type) = 0;
    virtual void SetFeeCount(int32_t count) = 0;
    virtual void SetFeeItemName(const std::string& name) = 0;
    virtual void SetFeeItemHeld(uint16_t held) = 0;
    virtual void SetChallengeTimes(int32_t count) = 0;
    virtual void SetFreeChallengeTimes(int32_t count) = 0;
    virtual void SetPayChallengeTimes(int32_t count) = 0;
    virtual void SetUsedFreeTimes(int32_t count) = 0;
    virtual void SetUsedPayTimes(int32_t count) = 0;
    virtual void Refresh() = 0;
    virtual void SetLastBestScore(int32_t score) = 0;
};

class PromptLayerFace : public FrameLayer {
public:
    // seconds: -1 keeps the text until the prompt is closed.
    virtual void Show(const std::string& text, int32_t seconds) = 0;
    virtual void SetFont(const clan::Font& font) = 0;
    virtual void BindClose(std::function<void()> handler) = 0;
};

// How the factory makes each layer (parent: the frame view). An empty maker
// makes nothing for its tag, and a layout that names it then fails the
// layer's lookup like any missing layer.
struct FrameLayerMakers {
    template <class Face>
    using Maker = std::function<std::unique_ptr<Face>(clan::GUIComponent* parent)>;
    Maker<BankLayerFace> bank;
    Maker<BankPswLayerFace> bankPassword;
    Maker<MatchInfoLayerFace> matchInfo;
    Maker<MatchRewardLayerFace> matchReward;
    Maker<ChallengeLayerFace> challenge;
    Maker<PromptLayerFace> prompt;
};

// The makers of the dialog layers of dialogs/.
FrameLayerMakers DialogLayerMakers();
// The makers every frame view uses: the dialog layers' unless replaced.
FrameLayerMakers& GetFrameLayerMakers();
