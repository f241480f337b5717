/*
 * Records each emission of a GameClient signal as a text line, so tests can compare the sequence
 * with expected strings. The constructor connects a generic lambda to every listed signal. The
 * lambda formats each argument through the Put overloads and appends the finished line to lines.
 * Joined returns them as one string for a single comparison, and Clear empties the record between
 * steps.
 */
#pragma once
#include "net/GameClient.h"

#include <sstream>
#include <string>
#include <vector>

// Every fish-game and table signal written as one line "Name(a,b,...)", so a
// test compares what fired, in order, with its decoded values.
class GameSignalLog {
public:
    // Each lambda captures this, and nothing here disconnects it, so the log must outlive any
    // emission from c.
    explicit GameSignalLog(GameClient& c)
    {
        Hook(c.SigFishAdded(), "FishAdded");
        Hook(c.SigSeatScoreAdd(), "SeatScoreAdd");
        Hook(c.SigCannonChanged(), "CannonChanged");
        Hook(c.SigUserFire(), "UserFire");
        Hook(c.SigSceneSwitch(), "SceneSwitch");
        Hook(c.SigMultiCatch(), "MultiCatch");
        Hook(c.SigMsg103(), "Msg103");
        Hook(c.SigMatchInfo(), "MatchInfo");
        Hook(c.SigSeatScoreSet(), "SeatScoreSet");
        Hook(c.SigMsg106(), "Msg106");
        Hook(c.SigSeatPatches(), "SeatPatches");
        Hook(c.SigLockTarget(), "LockTarget");
        Hook(c.SigOwnBalance(), "OwnBalance");
        Hook(c.SigVersionCheck(), "VersionCheck");
        Hook(c.SigSeatCannonState(), "SeatCannonState");
        Hook(c.SigCannonUnlocked(), "CannonUnlocked");
        Hook(c.SigRuneUsed(), "RuneUsed");
        Hook(c.SigSummonFish(), "SummonFish");
        Hook(c.SigGameScene(), "GameScene");
        Hook(c.SigMissionStart(), "MissionStart");
        Hook(c.SigMissionProgress(), "MissionProgress");
        Hook(c.SigMissionRanks(), "MissionRanks");
        Hook(c.SigMissionEnd(), "MissionEnd");
        Hook(c.SigFishTideWarning(), "FishTideWarning");
        Hook(c.SigCatchFish(), "CatchFish");
        Hook(c.SigLotteryPoints(), "LotteryPoints");
        Hook(c.SigLotteryResult(), "LotteryResult");
        Hook(c.SigMissionReward(), "MissionReward");
        Hook(c.SigSeatNumbersAdd(), "SeatNumbersAdd");
        Hook(c.SigMissionExpandUpdate(), "MissionExpandUpdate");
        Hook(c.SigEnterTable(), "EnterTable");
        Hook(c.SigTableFlag(), "TableFlag");
        Hook(c.SigLeaveTableReason(), "LeaveTableReason");
        Hook(c.SigTableDissolved(), "TableDissolved");
        Hook(c.SigSystemMessage(), "SystemMessage");
        Hook(c.SigComplainResult(), "ComplainResult");
        Hook(c.SigOpenUrl(), "OpenUrl");
        Hook(c.SigTableTexts(), "TableTexts");
        Hook(c.SigTableValueSet(), "TableValueSet");
        Hook(c.SigTableValue(), "TableValue");
    }

    std::vector<std::string> lines;

    std::string Joined() const
    {
        std::string s;
        // Lines are joined by single spaces with no leading separator: {"A(1)", "B(2)"} gives
        // "A(1) B(2)".
        for (const auto& l : lines)
            s += (s.empty() ? "" : " ") + l;
        return s;
    }
    void Clear() { lines.clear(); }

private:
    // uint8_t is printed as a number, not a character, so 65 shows as 65 rather than A. The
    // non-template overload wins over the template on an exact match.
    static void Put(std::ostream& o, uint8_t v) { o << unsigned(v); }
    static void Put(std::ostream& o, bool v) { o << (v ? "true" : "false"); }
    template <class T>
    static void Put(std::ostream& o, const T& v) { o << v; }
    // Pointers to int64_t and uint16_t are printed as six values, [a,b,c,d,e,f]. Six reads exactly
    // six elements, so such a signal must pass at least that many.
    static void Put(std::ostream& o, const int64_t* v) { Six(o, v); }
    static void Put(std::ostream& o, const uint16_t* v) { Six(o, v); }
    template <class T>
    static void Six(std::ostream& o, const T* v)
    {
        o << '[';
        for (int i = 0; i < 6; ++i)
            o << (i ? "," : "") << v[i];
        o << ']';
    }
    static void Put(std::ostream& o, const std::vector<tagMissionFish>& v)
    {
        o << '[';
        for (size_t i = 0; i < v.size(); ++i)
            o << (i ? ";" : "") << v[i].kind << '/' << v[i].caught << '/' << v[i].needed << '/' << v[i].reserved;
        o << ']';
    }
    static void Put(std::ostream& o, const std::vector<tagCatchFish>& v)
    {
        o << '[';
        for (size_t i = 0; i < v.size(); ++i) {
            o << (i ? ";" : "") << v[i].fishId << '/' << v[i].score << '/' << v[i].value1 << '/' << v[i].value2;
            // Each item pair follows the four fixed fields as /itemxn, so a fish with one item
            // reads 12/300/0/0/5x2.
            for (const auto& [item, n] : v[i].items)
                o << '/' << item << 'x' << n;
        }
        o << ']';
    }
    static void Put(std::ostream& o, const std::map<uint32_t, uint32_t>& m)
    {
        // Entries print as key:value plus a trailing space, in ascending key order because
        // std::map is ordered. An empty map prints nothing between the parentheses.
        for (const auto& [k, v] : m)
            o << k << ':' << v << ' ';
    }

    template <class Sig>
    void Hook(Sig& sig, const char* name)
    {
        sig.connect([this, name](const auto&... args) {
            std::ostringstream o;
            o << name << '(';
            int i = 0;
            ((o << (i++ ? "," : ""), Put(o, args)), ...);
            o << ')';
            lines.push_back(o.str());
        });
    }
};
