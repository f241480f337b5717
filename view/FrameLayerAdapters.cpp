// The frame's dialog layers of dialogs/ behind the faces the frame view uses.
#include "view/FrameLayers.h"

#include "base/StringHelper.h"
#include "dialogs/BankLayer.h"
#include "dialogs/BankPswLayer.h"
#include "dialogs/ChallengeLayer.h"
#include "dialogs/MatchInfoLayer.h"
#include "dialogs/MatchRewardLayer.h"
#include "dialogs/PromptLayer.h"

namespace {

// Wraps a dialog layer so the frame view sees it only through its face. Each face operation
// forwards to the layer with the same name and arguments.
template <class Face, class Layer>
class Adapter : public Face {
public:
    // The layer is created with new as a child of parent, so the GUI tree holds it. The adapter
    // keeps only a raw pointer, and no destructor here deletes the layer.
    explicit Adapter(clan::GUIComponent* parent) : layer_(new Layer(parent)) {}
    // The face's component is the layer itself, which lets the frame view key the adapter by this
    // component and test its lifetime.
    clan::GUIComponent* GetComponent() const override { return layer_; }
    void Init() override { layer_->Init(); }

protected:
    Layer* layer_;  // belongs to the GUI tree
};

class Bank : public Adapter<BankLayerFace, BankLayer> {
public:
    using Adapter::Adapter;
    void SetWealth(int32_t bank, int32_t wealth) override { layer_->SetWealth(bank, wealth); }
    // The handlers are moved into the layer's own signal slots, so the layer calls the frame
    // view's code directly.
    void BindWithdraw(std::function<void(int32_t)> f) override { layer_->SigWithdraw.set(std::move(f)); }
};

class BankPassword : public Adapter<BankPswLayerFace, BankPswLayer> {
public:
    using Adapter::Adapter;
    void ClearInput() override { layer_->ClearInput(); }
    void SetVerifyType(int32_t type) override { layer_->SetVerifyType(type); }
    // The submit handler receives the entered text together with the verify type the dialog was
    // set to.
    void BindSubmit(std::function<void(const std::string&, int32_t)> f) override { layer_->SigSubmit.set(std::move(f)); }
    void BindRequestCode(std::function<void()> f) override { layer_->SigRequestCode.set(std::move(f)); }
};

class MatchInfo : public Adapter<MatchInfoLayerFace, MatchInfoLayer> {
public:
    using Adapter::Adapter;
    void SetMatchName(const std::string& name) override { layer_->SetMatchName(name); }
    void SetMatch(Match* match) override { layer_->SetMatch(match); }
    void SetMatchKind(int32_t kind) override { layer_->SetMatchKind(kind); }
    void SetChallengeMatch(bool flag) override { layer_->SetChallengeMatch(flag); }
    void SetStageTitle(const std::string& text) override { layer_->SetStageTitle(text); }
    void SetRemainSeconds(int64_t seconds) override { layer_->SetRemainSeconds(seconds); }
    void SetRank(int32_t rank) override { layer_->SetRank(rank); }
    void SetRankTotal(int32_t total) override { layer_->SetRankTotal(total); }
    void SetBestScore(int32_t score, uint32_t holder) override { layer_->SetBestScore(score, holder); }
    // The holder id is read back from the layer, which lets the frame view tell whether a changed
    // user is the current best holder.
    uint32_t GetBestHolder() const override { return layer_->GetBestHolder(); }
    void SetRoundScore(int index, int32_t score) override { layer_->SetRoundScore(index, score); }
};

class MatchReward : public Adapter<MatchRewardLayerFace, MatchRewardLayer> {
public:
    using Adapter::Adapter;
    void SetMatchName(const std::string& t) override { layer_->SetMatchName(t); }
    void SetNickName(const std::string& t) override { layer_->SetNickName(t); }
    void SetRewardText(const std::string& t) override { layer_->SetRewardText(t); }
    void SetRank(int32_t rank) override { layer_->SetRank(rank); }
    void SetScore(int32_t score) override { layer_->SetScore(score); }
};

class Challenge : public Adapter<ChallengeLayerFace, ChallengeLayer> {
public:
    using Adapter::Adapter;
    void BindRechallenge(std::function<void()> f) override { layer_->SigRechallenge.set(std::move(f)); }
    void BindExitChallenge(std::function<void()> f) override { layer_->SigExitChallenge.set(std::move(f)); }
    void SetBestScore(int32_t v) override { layer_->SetBestScore(v); }
    void SetScore(int32_t v) override { layer_->SetScore(v); }
    void SetRankTotal(int32_t v) override { layer_->SetRankTotal(v); }
    void SetRank(int32_t v) override { layer_->SetRank(v); }
    void SetPassRank(int32_t v) override { layer_->SetPassRank(v); }
    void SetFeeValue(int32_t v) override { layer_->SetFeeValue(v); }
    void SetFeeType(int32_t v) override { layer_->SetFeeType(v); }
    void SetFeeCount(int32_t v) override { layer_->SetFeeCount(v); }
    // The window keeps the name in the lobby's code page.
    void SetFeeItemName(const std::string& v) override { layer_->SetFeeItemName(Utf8ToAnsi(v)); }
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
    // The prompt's close handler goes to the layer's func_close callback rather than to a named
    // signal.
    void BindClose(std::function<void()> f) override { layer_->func_close().set(std::move(f)); }
};

// An instantiation is an ordinary function that returns the adapter. Its std::unique_ptr<A>
// converts to std::unique_ptr<Face>, so its address fits the matching maker.
template <class A>
std::unique_ptr<A> Make(clan::GUIComponent* parent)
{
    return std::make_unique<A>(parent);
}

} // namespace

// Fills all six makers. Each maker makes the adapter whose face the slot expects, and the adapter
// makes the dialog layer under the given parent.
FrameLayerMakers DialogLayerMakers()
{
    FrameLayerMakers m;
    m.bank = &Make<Bank>;
    m.bankPassword = &Make<BankPassword>;
    m.matchInfo = &Make<MatchInfo>;
    m.matchReward = &Make<MatchReward>;
    m.challenge = &Make<Challenge>;
    // This maker serves every "promptlayer" tag in the layout, so each prompt layer found there
    // gets its own adapter.
    m.prompt = &Make<Prompt>;
    return m;
}
