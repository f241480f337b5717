/*
 * Connects the frame's abstract dialog interfaces to the concrete dialog layers and registers a
 * factory for each in the shared FrameLayerMakers table. Adapter builds the layer under the given
 * parent and forwards GetComponent and Init. Each subclass forwards its interface's setters to the
 * same-named layer method and turns each Bind call into a setting of one of the layer's callbacks.
 * InstallFrameLayerMakers must run before the frame view's factory asks for any of these dialogs;
 * each maker call then yields a new wrapper around a new layer.
 */
#include "app/main/FrameLayerMakers.h"

#include "dialogs/BankLayer.h"
#include "dialogs/BankPswLayer.h"
#include "dialogs/ChallengeLayer.h"
#include "dialogs/MatchInfoLayer.h"
#include "dialogs/MatchRewardLayer.h"
#include "dialogs/PromptLayer.h"
#include "view/FrameLayers.h"

#include <memory>

namespace {

// The face's calls go to the dialog layer one to one; the layer belongs to
// the GUI tree, the face only points at it.
template <class Face, class Layer>
class Adapter : public Face {
public:
    // The layer is built as soon as the wrapper is, under the parent the maker received, so each
    // wrapper maps to exactly one layer for its whole life.
    explicit Adapter(clan::GUIComponent* parent) : layer_(new Layer(parent)) {}
    // This hands out the layer itself, the only way callers reach the dialog as a GUI component.
    clan::GUIComponent* GetComponent() const override { return layer_; }
    // Only Init is forwarded here; no other setup happens in the adapter.
    void Init() override { layer_->Init(); }

protected:
    // Protected so each subclass forwards straight to the concrete layer type without casting.
    Layer* layer_;
};

class Bank : public Adapter<BankLayerFace, BankLayer> {
public:
    using Adapter::Adapter;
    // Both amounts are passed through unchanged in the order given.
    void SetWealth(int32_t bank, int32_t wealth) override { layer_->SetWealth(bank, wealth); }
    // The handler is moved into the layer's signal, so the wrapper keeps no copy of it.
    void BindWithdraw(std::function<void(int32_t)> handler) override { layer_->SigWithdraw.set(std::move(handler)); }
};

class BankPassword : public Adapter<BankPswLayerFace, BankPswLayer> {
public:
    using Adapter::Adapter;
    void ClearInput() override { layer_->ClearInput(); }
    // The verify type is passed as a plain integer; its meaning is left to the layer.
    void SetVerifyType(int32_t type) override { layer_->SetVerifyType(type); }
    void BindSubmit(std::function<void(const std::string&, int32_t)> handler) override
    {
        // The submit handler receives a string and an integer from the layer as the layer fires
        // the signal.
        layer_->SigSubmit.set(std::move(handler));
    }
    // Same pattern as the submit binding: the wrapper only installs the handler and never calls
    // it.
    void BindRequestCode(std::function<void()> handler) override { layer_->SigRequestCode.set(std::move(handler)); }
};

class MatchInfo : public Adapter<MatchInfoLayerFace, MatchInfoLayer> {
public:
    using Adapter::Adapter;
    void SetMatchName(const std::string& name) override { layer_->SetMatchName(name); }
    // The match pointer is passed through as is; ownership is not transferred by this call.
    void SetMatch(Match* match) override { layer_->SetMatch(match); }
    void SetMatchKind(int32_t kind) override { layer_->SetMatchKind(kind); }
    void SetChallengeMatch(bool flag) override { layer_->SetChallengeMatch(flag); }
    void SetStageTitle(const std::string& text) override { layer_->SetStageTitle(text); }
    void SetRemainSeconds(int64_t seconds) override { layer_->SetRemainSeconds(seconds); }
    void SetRank(int32_t rank) override { layer_->SetRank(rank); }
    void SetRankTotal(int32_t total) override { layer_->SetRankTotal(total); }
    void SetBestScore(int32_t score, uint32_t holder) override { layer_->SetBestScore(score, holder); }
    // This is the only getter among the faces; it reads the value back from the layer rather than
    // storing it.
    uint32_t GetBestHolder() const override { return layer_->GetBestHolder(); }
    // The index is passed as given; its range is the layer's to decide.
    void SetRoundScore(int index, int32_t score) override { layer_->SetRoundScore(index, score); }
};

class MatchReward : public Adapter<MatchRewardLayerFace, MatchRewardLayer> {
public:
    using Adapter::Adapter;
    void SetMatchName(const std::string& text) override { layer_->SetMatchName(text); }
    void SetNickName(const std::string& text) override { layer_->SetNickName(text); }
    void SetRewardText(const std::string& text) override { layer_->SetRewardText(text); }
    void SetRank(int32_t rank) override { layer_->SetRank(rank); }
    void SetScore(int32_t score) override { layer_->SetScore(score); }
};

class Challenge : public Adapter<ChallengeLayerFace, ChallengeLayer> {
public:
    using Adapter::Adapter;
    // The two Bind calls install separate handlers on two distinct layer signals.
    void BindRechallenge(std::function<void()> handler) override { layer_->SigRechallenge.set(std::move(handler)); }
    void BindExitChallenge(std::function<void()> handler) override
    {
        layer_->SigExitChallenge.set(std::move(handler));
    }
    void SetBestScore(int32_t v) override { layer_->SetBestScore(v); }
    void SetScore(int32_t v) override { layer_->SetScore(v); }
    void SetRankTotal(int32_t v) override { layer_->SetRankTotal(v); }
    void SetRank(int32_t v) override { layer_->SetRank(v); }
    void SetPassRank(int32_t v) override { layer_->SetPassRank(v); }
    void SetFeeValue(int32_t v) override { layer_->SetFeeValue(v); }
    void SetFeeType(int32_t v) override { layer_->SetFeeType(v); }
    void SetFeeCount(int32_t v) override { layer_->SetFeeCount(v); }
    void SetFeeItemName(const std::string& v) override { layer_->SetFeeItemName(v); }
    // The held count is narrowed to uint16_t by the interface's own signature before it reaches
    // the layer.
    void SetFeeItemHeld(uint16_t v) override { layer_->SetFeeItemHeld(v); }
    void SetChallengeTimes(int32_t v) override { layer_->SetChallengeTimes(v); }
    void SetFreeChallengeTimes(int32_t v) override { layer_->SetFreeChallengeTimes(v); }
    void SetPayChallengeTimes(int32_t v) override { layer_->SetPayChallengeTimes(v); }
    void SetUsedFreeTimes(int32_t v) override { layer_->SetUsedFreeTimes(v); }
    void SetUsedPayTimes(int32_t v) override { layer_->SetUsedPayTimes(v); }
    void Refresh() override { layer_->Refresh(); }
    void SetLastBestScore(int32_t v) override { layer_->SetLastBestScore(v); }
};

class Prompt : public Adapter<PromptLayerFace, PromptLayer> {
public:
    using Adapter::Adapter;
    void Show(const std::string& text, int32_t seconds) override { layer_->Show(text, seconds); }
    void SetFont(const clan::Font& font) override { layer_->SetFont(font); }
    // Unlike the other Bind calls, the close handler goes to the layer's func_close callback
    // rather than a Sig member.
    void BindClose(std::function<void()> handler) override { layer_->func_close().set(std::move(handler)); }
};

} // namespace

void InstallFrameLayerMakers()
{
    // Writes into the shared table returned by GetFrameLayerMakers. Calling this again replaces
    // each maker with an equivalent one.
    FrameLayerMakers& makers = GetFrameLayerMakers();
    // Each maker returns the wrapper as a unique_ptr to its interface type, so the caller holds it
    // only through that interface.
    makers.bank = [](clan::GUIComponent* p) { return std::unique_ptr<BankLayerFace>(new Bank(p)); };
    makers.bankPassword = [](clan::GUIComponent* p) { return std::unique_ptr<BankPswLayerFace>(new BankPassword(p)); };
    makers.matchInfo = [](clan::GUIComponent* p) { return std::unique_ptr<MatchInfoLayerFace>(new MatchInfo(p)); };
    // Same form as the other makers, only split over lines.
    makers.matchReward = [](clan::GUIComponent* p) {
        return std::unique_ptr<MatchRewardLayerFace>(new MatchReward(p));
    };
    makers.challenge = [](clan::GUIComponent* p) { return std::unique_ptr<ChallengeLayerFace>(new Challenge(p)); };
    makers.prompt = [](clan::GUIComponent* p) { return std::unique_ptr<PromptLayerFace>(new Prompt(p)); };
}
