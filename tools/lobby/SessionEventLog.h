/*
 * Records the session's signals as text lines in emission order. The constructor connects one
 * handler per signal, built by small factory lambdas that take the line's name and format the
 * signal's arguments after it; every handler funnels into Add, which passes the line to the
 * optional echo pointer and then stores it. Lines reads the stored lines in place, while Take
 * drains them for the next batch. The destructor disconnects every kept connection, so no handler
 * reaches the log once it is gone. Describe and Hex are static helpers that other code reuses for
 * its own output.
 */
#pragma once
// Listens to every signal of a lobby session and keeps one readable line per
// emission; shared by the session tests and the test client of the stand-in.
#include "model/GameTable.h"
#include "model/GameUser.h"
#include "model/Match.h"
#include "model/MatchGameTeam.h"
#include "model/MatchInstance.h"
#include "model/MatchObject.h"
#include "net/GameIpcSession.h"

#include <cstdio>
#include <string>
#include <vector>

class SessionEventLog {
public:
    // Every handler captures this, which is why copying is deleted below.
    explicit SessionEventLog(GameIpcSession& s)
    {
        // Each factory keeps the name pointer, so only literals that outlive the connection are
        // passed to it.
        auto user = [this](const char* name) {
            return [this, name](GameUser* u) { Add(std::string(name) + " " + Describe(u)); };
        };
        // The long long parameter takes the integer argument of each signal connected through it,
        // e.g. BankWithdrawResult with 500 gives "BankWithdrawResult 500".
        auto number = [this](const char* name) {
            return [this, name](long long v) { Add(std::string(name) + " " + std::to_string(v)); };
        };
        auto none = [this](const char* name) { return [this, name]() { Add(name); }; };
        // Main id, sub id and payload in hex, e.g. main 0, sub 3, payload 01 02 gives "GameMessage
        // 0/3 0102".
        auto packet = [this](const char* name) {
            return [this, name](ClientPacket& p) {
                Add(std::string(name) + " " + std::to_string(p.GetMainId()) + "/" + std::to_string(p.GetSubId()) +
                    " " + Hex(p.GetPayload()));
            };
        };
        // The values of flags 0 and 1 are written side by side with no separator, e.g.
        // "MatchInstanceChanged 2 status=1 flags=10".
        auto instance = [this](const char* name) {
            return [this, name](MatchInstance* i) {
                Add(std::string(name) + " " + std::to_string(i->GetIndex()) + " status=" +
                    std::to_string(i->GetMatchStatus()) + " flags=" + std::to_string(i->TestFlag(0)) +
                    std::to_string(i->TestFlag(1)));
            };
        };
        auto team = [this](const char* name) {
            return [this, name](MatchGameTeam* t) { Add(std::string(name) + " " + std::to_string(t->GetId())); };
        };
        // Only the object's user id and first value are shown, e.g. "MatchObjectAdded 42 v1=7".
        auto object = [this](const char* name) {
            return [this, name](MatchObject* o) {
                Add(std::string(name) + " " + std::to_string(o->GetUserId()) + " v1=" +
                    std::to_string(o->GetValue1()));
            };
        };
        // Each connection is kept in c_ so the destructor can undo it.
        c_.push_back(s.SigUserEnter.connect(user("UserEnter")));
        c_.push_back(s.SigUserChanged.connect(user("UserChanged")));
        c_.push_back(s.SigUserStatusChanged.connect(user("UserStatusChanged")));
        // The text is appended as it arrives, after the user's id and nickname.
        c_.push_back(s.SigUserMessage.connect([this](GameUser* u, const char* text) {
            Add("UserMessage " + std::to_string(u->GetId()) + " " + u->GetNickName() + ": " + text);
        }));
        c_.push_back(s.SigBankPasswordResult.connect([this](int r, unsigned v) {
            Add("BankPasswordResult " + std::to_string(r) + " " + std::to_string(v));
        }));
        c_.push_back(s.SigBankWithdrawResult.connect(number("BankWithdrawResult")));
        c_.push_back(s.SigBankNotice.connect(number("BankNotice")));
        c_.push_back(s.SigMatchSignUpResult.connect(number("MatchSignUpResult")));
        c_.push_back(s.SigMatchNotice.connect(number("MatchNotice")));
        // Only the reward kind and its text id are logged; the rest of the reward is left out.
        c_.push_back(s.SigMatchReward.connect([this](unsigned char kind, Match::MatchReward* r) {
            Add("MatchReward " + std::to_string(kind) + " text=" + std::to_string(r->textId));
        }));
        // Table id and lock state, e.g. "TableLockChanged 3 locked=1".
        c_.push_back(s.SigTableLockChanged.connect([this](GameTable* t) {
            Add("TableLockChanged " + std::to_string(t->GetId()) + " locked=" + std::to_string(t->IsLocked()));
        }));
        c_.push_back(s.SigMatchOver.connect(none("MatchOver")));
        c_.push_back(s.SigMatchingUserCountChanged.connect(instance("MatchingUserCountChanged")));
        c_.push_back(s.SigRoomGameMessage.connect(packet("RoomGameMessage")));
        c_.push_back(s.SigGameMessage.connect(packet("GameMessage")));
        c_.push_back(s.SigInitFinished.connect(none("InitFinished")));
        c_.push_back(s.SigClosed.connect(none("Closed")));
        c_.push_back(s.SigItemChanged.connect(number("ItemChanged")));
        c_.push_back(s.SigUserNotice.connect([this](GameUser* u, unsigned v) {
            Add("UserNotice " + std::to_string(u->GetId()) + " " + std::to_string(v));
        }));
        c_.push_back(s.SigMatchInstanceChanged.connect(instance("MatchInstanceChanged")));
        c_.push_back(s.SigMatchTeamChanged.connect(team("MatchTeamChanged")));
        c_.push_back(s.SigMatchTeamRemoved.connect(team("MatchTeamRemoved")));
        c_.push_back(s.SigMatchTeamAdded.connect(team("MatchTeamAdded")));
        c_.push_back(s.SigMatchObjectAdded.connect(object("MatchObjectAdded")));
        c_.push_back(s.SigMatchObjectChanged.connect(object("MatchObjectChanged")));
        c_.push_back(s.SigRoomNotice.connect(number("RoomNotice")));
        c_.push_back(s.SigUserFlagValuesChanged.connect(number("UserFlagValuesChanged")));
        c_.push_back(s.SigUserShortValuesChanged.connect(number("UserShortValuesChanged")));
        c_.push_back(s.SigRoomEvent.connect([this](unsigned a, unsigned char b, int c) {
            Add("RoomEvent " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
        }));
        c_.push_back(s.SigMallResult.connect(number("MallResult")));
    }
    // Runs the disconnects before lines_ and c_ go, so a later emission finds no handler pointing
    // at this object.
    ~SessionEventLog()
    {
        for (auto& c : c_)
            c.disconnect();
    }
    // A copy would hold connections whose handlers still point at the original.
    SessionEventLog(const SessionEventLog&) = delete;
    SessionEventLog& operator=(const SessionEventLog&) = delete;

    // A user as the events show it: id, table, chair and status word.
    static std::string Describe(const GameUser* u)
    {
        char buf[96];
        // 0xFFFF, the table or chair of a user sitting nowhere, is printed as -1; e.g. id 42,
        // table 3, chair 0xFFFF, status 0x10 gives "42 table=3 chair=-1 status=0x10".
        std::snprintf(buf, sizeof buf, "%u table=%d chair=%d status=0x%x", u->GetId(),
                      u->GetTableId() == 0xFFFF ? -1 : int(u->GetTableId()),
                      u->GetChairId() == 0xFFFF ? -1 : int(u->GetChairId()), u->GetStatus());
        return buf;
    }
    static std::string Hex(const std::string& bytes)
    {
        // Two lowercase digits per byte, high nibble first: byte 0xA5 gives "a5"; empty input
        // gives an empty string.
        static const char* digits = "0123456789abcdef";
        std::string out;
        for (unsigned char c : bytes) {
            out += digits[c >> 4];
            out += digits[c & 15];
        }
        return out;
    }

    const std::vector<std::string>& Lines() const { return lines_; }
    // Swapping hands over the lines and leaves the log empty without copying.
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(lines_);
        return out;
    }
    // Each line is also handed here, for a program that prints as it goes.
    void (*echo)(const std::string&) = nullptr;

private:
    void Add(std::string line)
    {
        // Echoed before it is stored, so a printing program sees each line as it is emitted.
        if (echo)
            echo(line);
        lines_.push_back(std::move(line));
    }

    std::vector<std::string> lines_;
    std::vector<boost::signals2::connection> c_;
};
