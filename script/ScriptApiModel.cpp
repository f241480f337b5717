/*
 * Binds the lobby's model classes as read-only script classes. Scripts hold objects as ModelRef, a
 * pointer paired with a weak_ptr to the object's lifetime; get_pointer unwraps it to null after
 * the lobby removes the object, and Live turns that null into a C++ exception that luabind raises
 * as a script error. Get wraps a const getter with no arguments: it checks liveness, calls the
 * getter, casts the result to the type the script sees, and turns model pointers into new holds
 * through ToScript and ModelObject. The GETTER macro pairs a method name with its Get instance.
 * ModelObject is defined here and instantiated explicitly for the five model classes the other
 * files pass to it.
 */
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include <luabind/luabind.hpp>

#include "model/GameRoom.h"
#include "model/GameTable.h"
#include "model/GameUser.h"
#include "model/Match.h"
#include "model/MatchInstance.h"
#include "script/ScriptBindings.h"

namespace {

// A script's hold on a model object. The lobby deletes users, tables, rooms and
// matches whenever it says so; a hold kept past that reads as null, and every
// method then raises a script error instead of reading freed memory.
template <class T>
class ModelRef {
public:
    // object must not be null, since its lifetime is read here; ModelObject checks before building
    // one.
    explicit ModelRef(T* object) : object_(object), alive_(object->GetLifetime()) {}
    T* get() const { return alive_.expired() ? nullptr : object_; }

private:
    T* object_;
    std::weak_ptr<const void> alive_;
};

// luabind finds this by argument-dependent lookup to unwrap a held ModelRef; returning get() is
// what makes a removed object arrive as null.
template <class T>
T* get_pointer(const ModelRef<T>& ref)
{
    return ref.get();
}

// The exception's message becomes the error text the script sees.
template <class T>
const T& Live(const T* object)
{
    if (!object)
        throw std::runtime_error("a model object was used after the lobby removed it");
    return *object;
}

// A model getter's result as the script receives it: model objects as holds.
template <typename R>
R ToScript(lua_State*, R value)
{
    return value;
}
// Overload resolution prefers this more specialized form for any pointer result, so model pointers
// become holds (or nil when null), while every other type takes the first form and is returned as
// is.
template <typename T>
luabind::object ToScript(lua_State* L, T* object)
{
    return ModelObject(L, object);
}

// Only a const member function pointer with no arguments is specialized, so a getter that takes
// arguments or is not const fails to compile inside Get; such methods are bound through lambdas
// that call Live directly.
template <typename M>
struct GetterOf;
template <typename C, typename V>
struct GetterOf<V (C::*)() const> {
    using Class = C;
};

// A model getter as a script method whose result has the script's own type:
// signed model values that scripts read as unsigned wrap as they always did.
template <typename R, auto F>
auto Get(lua_State* L, const typename GetterOf<decltype(F)>::Class* object)
{
    // The object is the pointer luabind unwrapped from the hold, null once the lobby removed it.
    // For example, Get<uint32_t, &GameUser::GetWealth> casts the getter's result to uint32_t, so a
    // getter returning a signed -1 reaches the script as 4294967295; pointer results keep their
    // type and go to ModelObject.
    return ToScript(L, static_cast<R>((Live(object).*F)()));
}

} // namespace

// Null gives a nil object; the push and pop leave the stack unchanged.
template <class T>
luabind::object ModelObject(lua_State* L, T* object)
{
    if (!object) {
        lua_pushnil(L);
        luabind::object nil(luabind::from_stack(L, -1));
        lua_pop(L, 1);
        return nil;
    }
    return luabind::object(L, ModelRef<T>(object));
}
// The template is defined in this file, so other files can use ModelObject only with these five
// types; any other type would have no definition to link against.
template luabind::object ModelObject(lua_State*, GameUser*);
template luabind::object ModelObject(lua_State*, GameTable*);
template luabind::object ModelObject(lua_State*, GameRoom*);
template luabind::object ModelObject(lua_State*, Match*);
template luabind::object ModelObject(lua_State*, MatchInstance*);

// Expands to two def arguments: the method name as a string and the matching Get instance; Result
// fixes the type the script receives.
#define GETTER(Class, Result, name) #name, &Get<Result, &Class::name>

// Read-only views of the lobby's model; objects come from the global getters
// and from each other, never from a script constructor.
void RegisterModelClasses(lua_State* L)
{
    using luabind::class_;
    // Methods with arguments, such as GetInstance, FindUser and HasRoomRight, are bound as lambdas
    // that call Live themselves, because Get only wraps getters without arguments; any model
    // pointer they return still goes through ModelObject, so a failed lookup gives nil.
    luabind::module(L)[
        class_<MatchInstance>("MatchInstance")
            .def(GETTER(MatchInstance, uint16_t, GetIndex))
            .def(GETTER(MatchInstance, int32_t, GetLoseScore))
            .def(GETTER(MatchInstance, uint32_t, GetMatchStatus))
            .def(GETTER(MatchInstance, uint32_t, GetMatchStage))
            .def(GETTER(MatchInstance, uint8_t, GetMatchingStageIndex))
            .def(GETTER(MatchInstance, uint32_t, GetMatchStageElapseSeconds))
            .def(GETTER(MatchInstance, uint32_t, GetMatchStageRemainSeconds))
            .def(GETTER(MatchInstance, int64_t, GetMatchStageEndTime))
            .def(GETTER(MatchInstance, uint32_t, GetMatchingStageElapseSeconds))
            .def(GETTER(MatchInstance, uint32_t, GetMatchingStageRemainSeconds))
            .def(GETTER(MatchInstance, int64_t, GetMatchingStageEndTime))
            .def(GETTER(MatchInstance, int64_t, GetBeginTime))
            .def(GETTER(MatchInstance, int64_t, GetMatchStageBeginTime))
            .def(GETTER(MatchInstance, int64_t, GetMatchingStageBeginTime))
            .def(GETTER(MatchInstance, Match*, GetMatch))
            .def(GETTER(MatchInstance, uint32_t, GetMatcherCount))
            .def(GETTER(MatchInstance, uint32_t, GetMatchingUserCount)),
        class_<Match>("Match")
            .def(GETTER(Match, uint16_t, GetInstanceCount))
            .def("GetInstance", +[](lua_State* L, const Match* m, uint16_t index) { return ModelObject(L, Live(m).GetInstance(index)); })
            .def(GETTER(Match, MatchInstance*, GetPrepareInstance)),
        class_<GameRoom>("GameRoom")
            .def(GETTER(GameRoom, uint32_t, GetId))
            .def(GETTER(GameRoom, uint32_t, GetAuditionId))
            // One name, two methods: the argument's kind picks the lookup.
            .def("FindUser", +[](lua_State* L, const GameRoom* r, uint32_t id) { return ModelObject(L, Live(r).FindUser(id)); })
            .def("FindUser", +[](lua_State* L, const GameRoom* r, const std::string& account) { return ModelObject(L, Live(r).FindUser(account)); })
            .def("FindUserByNickname", +[](lua_State* L, const GameRoom* r, const std::string& nick) { return ModelObject(L, Live(r).FindUserByNickname(nick)); })
            .def(GETTER(GameRoom, Match*, GetMatch)),
        class_<GameTable>("GameTable")
            .def(GETTER(GameTable, uint16_t, GetId))
            .def(GETTER(GameTable, std::string, GetName))
            .def(GETTER(GameTable, uint16_t, GetMinRound))
            .def(GETTER(GameTable, uint8_t, GetGameTimes))
            .def(GETTER(GameTable, uint32_t, GetStatus))
            .def(GETTER(GameTable, GameRoom*, GetRoom))
            .def(GETTER(GameTable, bool, InPlaying))
            .def(GETTER(GameTable, bool, IsLocked))
            .def(GETTER(GameTable, bool, HasPassword))
            .def("FindUser", +[](lua_State* L, const GameTable* t, uint32_t id) { return ModelObject(L, Live(t).FindUser(id)); }),
        class_<GameUser>("GameUser")
            .def(GETTER(GameUser, uint32_t, GetId))
            .def(GETTER(GameUser, uint32_t, GetNumber))
            .def(GETTER(GameUser, std::string, GetName))
            .def(GETTER(GameUser, std::string, GetNickName))
            .def(GETTER(GameUser, int32_t, GetUserType))
            .def(GETTER(GameUser, uint8_t, GetVipGrade))
            .def(GETTER(GameUser, int32_t, GetGender))
            .def(GETTER(GameUser, uint32_t, GetFaceId))
            .def(GETTER(GameUser, uint32_t, GetWealth))
            .def(GETTER(GameUser, uint32_t, GetHB))
            .def(GETTER(GameUser, uint32_t, GetTicket))
            .def(GETTER(GameUser, uint32_t, GetExperience))
            .def(GETTER(GameUser, uint8_t, GetLevel))
            .def(GETTER(GameUser, uint32_t, GetAreaId))
            .def(GETTER(GameUser, uint32_t, GetGroupId))
            .def(GETTER(GameUser, int32_t, GetCharm))
            .def(GETTER(GameUser, int64_t, GetBirthday))
            .def(GETTER(GameUser, std::string, GetTelephone))
            .def(GETTER(GameUser, std::string, GetEmail))
            .def(GETTER(GameUser, std::string, GetAddress))
            .def(GETTER(GameUser, std::string, GetIdCard))
            .def(GETTER(GameUser, std::string, GetQQ))
            .def(GETTER(GameUser, std::string, GetCustomFace))
            .def(GETTER(GameUser, std::string, GetSignature))
            .def(GETTER(GameUser, int32_t, GetTodayWealthDiff))
            .def("GetGameExtData", +[](const GameUser* u, uint16_t index) { return Live(u).GetGameExtData(index); })
            .def(GETTER(GameUser, int32_t, GetContactType))
            .def(GETTER(GameUser, int32_t, GetBankVerifyType))
            .def(GETTER(GameUser, std::string, GetSessionKey))
            .def(GETTER(GameUser, bool, InFree))
            .def(GETTER(GameUser, bool, InSit))
            .def(GETTER(GameUser, bool, InReady))
            .def(GETTER(GameUser, bool, InLookon))
            .def(GETTER(GameUser, bool, InPlay))
            .def(GETTER(GameUser, bool, IsOffLine))
            .def(GETTER(GameUser, bool, IsMatchingTable))
            .def(GETTER(GameUser, uint32_t, GetStatus))
            .def(GETTER(GameUser, uint32_t, GetLastStatus))
            .def(GETTER(GameUser, uint32_t, GetLastGameStatus))
            .def(GETTER(GameUser, uint32_t, GetClientStatus))
            .def(GETTER(GameUser, int32_t, GetScore))
            .def(GETTER(GameUser, uint32_t, GetWinRound))
            .def(GETTER(GameUser, uint32_t, GetLostRound))
            .def(GETTER(GameUser, uint32_t, GetDrawRound))
            .def(GETTER(GameUser, uint32_t, GetFleeRound))
            .def(GETTER(GameUser, uint32_t, GetBreakRound))
            .def(GETTER(GameUser, uint32_t, GetPlayRound))
            .def(GETTER(GameUser, int32_t, GetYestodayScore))
            .def(GETTER(GameUser, uint32_t, GeDaliyScoreRank))
            .def(GETTER(GameUser, uint32_t, GetIdentity))
            .def("HasRoomRight", +[](const GameUser* u, uint32_t mask) { return Live(u).HasRoomRight(mask); })
            .def(GETTER(GameUser, uint32_t, GetGameRight))
            .def(GETTER(GameUser, GameRoom*, GetRoom))
            .def(GETTER(GameUser, GameTable*, GetTable))
            .def(GETTER(GameUser, uint16_t, GetTableId))
            .def(GETTER(GameUser, uint16_t, GetChairId))
            .def(GETTER(GameUser, uint16_t, GetLastTableId))
            .def(GETTER(GameUser, uint16_t, GetLastChairId))
            .def(GETTER(GameUser, int64_t, GetSitDownTime))
            .def(GETTER(GameUser, uint32_t, GetAuditionCityId))
            .def(GETTER(GameUser, uint32_t, GetAuditionRank))
            .def(GETTER(GameUser, uint32_t, GetAuditionCityRank))
            .def(GETTER(GameUser, uint32_t, GetGameTeamId))
            .def(GETTER(GameUser, int32_t, GetGameTeamJob))
            .def(GETTER(GameUser, std::string, GetGameTeamName))
            .def(GETTER(GameUser, uint32_t, GetMatchFlags))
            .def("HasMatchFlags", +[](const GameUser* u, uint32_t mask) { return Live(u).HasMatchFlags(mask); })
            .def(GETTER(GameUser, uint32_t, GetMatchRank))
            .def(GETTER(GameUser, uint32_t, GetMatchInstIndex))
            .def(GETTER(GameUser, int64_t, GetMatchChallengeEndTime))
            .def(GETTER(GameUser, uint16_t, GetValidFreeChallengeTimes))
            .def(GETTER(GameUser, uint16_t, GetValidPayChallengeTimes))
            .def(GETTER(GameUser, int32_t, GetMatchFeeType))
            .def(GETTER(GameUser, uint32_t, GetMatchFeeValue))
            .def(GETTER(GameUser, uint16_t, GetMatchFeeCount))
            .def(GETTER(GameUser, MatchInstance*, GetMatchInstance))
            .def(GETTER(GameUser, MatchInstance*, GetLastMatchInstance))
    ];
}
