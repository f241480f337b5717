/*
 * Owns the one Lua interpreter and everything scripts register in it. Init creates the state and
 * installs the API. LoadScripts scans the root folder for packages whose name matches a key, runs
 * each one whose Config.xml time range covers now, and queues packages whose range is missing or
 * over for deletion. Scripts fill the command map and cron timers through the API; the client runs
 * them with CallCommand, CallFunction and UpdateCronTimers, each saving and restoring the stack
 * top. Close drops every stored function reference before it closes the state, then deletes the
 * queued folders.
 */
#include "script/ScriptHost.h"

#include <cctype>
#include <ctime>
#include <list>
#include <stdexcept>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/filesystem.hpp>
#include <luabind/luabind.hpp>
#include <luabind/object.hpp>
#include <tinyxml2.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "base/DebugLog.h"
#include "platform/XMLFile.h"
#include "platform/RegularFile.h"
#include "script/CronTimer.h"
#include "script/LuaAllocator.h"
#include "script/ScriptApi.h"

namespace fs = boost::filesystem;
namespace pt = boost::posix_time;

namespace {

// Looked up in each package folder; a folder without a readable one is skipped and kept.
const char* const kPackageDescription = "Config.xml";
// A package's script is read whole (regular files only) before it is loaded.
const size_t kMaxScriptBytes = 16u << 20;
// kLuaErrorPrefix marks load and run failures of a package script; kScriptFuncErrorPrefix marks
// failures of registered commands, functions and timers.
const char* const kLuaErrorPrefix = "Lua error: ";
const char* const kScriptFuncErrorPrefix = "lua script func error:";
// What the binding library reports for a result of the wrong kind.
const char* const kNotABoolean = "unable to make cast";

// Takes the error value a failed load or call left on top of the stack.
std::string PopErrorMessage(lua_State* L)
{
    std::string message;
    // Only strings and numbers convert to text; any other error value is reported by type, e.g. a
    // table gives "(error object is a table value)".
    if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
        size_t len = 0;
        const char* text = lua_tolstring(L, -1, &len);
        message.assign(text, len);
    } else {
        message = std::string("(error object is a ") + luaL_typename(L, -1) + " value)";
    }
    // The error value is popped in both branches, so after a failed pcall the caller's stack is as
    // it was before the function was pushed.
    lua_pop(L, 1);
    return message;
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    // Unequal lengths can never match, so the loop can index both strings with one index; two
    // empty strings compare equal.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative
        // values, which would be undefined.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// A package's local "start" or "end"; not_a_date_time when the attribute is
// missing, and an exception when it is present but unreadable.
pt::ptime ReadBound(const tinyxml2::XMLElement& range, const char* name)
{
    const char* text = range.Attribute(name);
    if (!text) {
        return pt::ptime(pt::not_a_date_time);
    }
    const std::string value(text);
    // A date without a time of day is not a bound either.
    if (value.find(' ') == std::string::npos) {
        throw std::runtime_error("no time of day");
    }
    // A value that does not parse, or that parses to a special value, ends in an exception;
    // LoadPackage catches both the same way.
    const pt::ptime bound = pt::time_from_string(value);
    if (bound.is_special()) {
        throw std::runtime_error("not a date and time");
    }
    return bound;
}

// A reference to the same value held by the interpreter's main state. One
// made inside a coroutine belongs to that coroutine's state, which may be
// collected long before the reference is called or released.
luabind::object OnMainState(const luabind::object& value, lua_State* main)
{
    // The value comes back unchanged when it is empty, when there is no main state, when it
    // already lives there, or when the main stack cannot grow by two slots.
    if (!value.is_valid() || !main || value.interpreter() == main || !lua_checkstack(main, 2)) {
        return value;
    }
    // Pushing the value onto the main state and taking a reference from that slot registers it
    // there; the slot is popped at once, leaving the main stack as it was.
    value.push(main);
    luabind::object held(luabind::from_stack(main, -1));
    lua_pop(main, 1);
    return held;
}

// Turns the clock's seconds into local calendar time, the zone the package bounds are compared in.
pt::ptime LocalTime(std::int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    return pt::ptime_from_tm(local);
}

} // namespace

struct ScriptHost::Impl {
    // Null until Init and again after Close; every call path checks it before touching Lua.
    lua_State* state = nullptr;
    std::string rootPath;
    // Group name, then command name, then the function, each held on the main state through
    // OnMainState.
    std::map<std::string, CommandGroup> commands;
    std::map<std::string, std::string> config;
    // A list keeps iterators valid when a callback appends a timer during UpdateCronTimers, and
    // lets a finished timer be erased in place.
    std::list<CronTimer> cronTimers;
    // Filled by LoadPackage and emptied only by Close, which removes each folder.
    std::vector<std::string> foldersToDelete;

    Logger logger = [](const std::string& text) { DebugLog(text); };
    Clock clock = [] { return static_cast<std::int64_t>(std::time(nullptr)); };

    void Log(const std::string& text) const { logger(text); }

    // Calls the function on top of the stack; on failure logs and leaves nothing.
    bool ProtectedCall(lua_State* L, int nargs, int nresults)
    {
        if (lua_pcall(L, nargs, nresults, 0) != 0) {
            Log(kScriptFuncErrorPrefix + PopErrorMessage(L));
            return false;
        }
        return true;
    }

    // Returns a pointer into the map, not a copy; it stays valid until that entry is replaced or
    // the map is cleared.
    const luabind::object* Find(const std::string& group, const std::string& name) const
    {
        auto g = commands.find(group);
        if (g == commands.end()) {
            return nullptr;
        }
        auto f = g->second.find(name);
        return f == g->second.end() ? nullptr : &f->second;
    }

    void LoadPackage(const fs::path& folder, std::int64_t now);
};

namespace {
// The host exists before main, so nothing that runs at start-up finds it missing.
[[maybe_unused]] ScriptHost& gHostAtStart = ScriptHost::Instance();
} // namespace

ScriptHost::ScriptHost() : impl_(std::make_unique<Impl>()) {}

ScriptHost::~ScriptHost()
{
    // Close also runs here, so the interpreter and queued folders are handled without an explicit
    // call; a second Close finds no state and an empty queue.
    Close();
}

ScriptHost& ScriptHost::Instance()
{
    // Built on first call, which the gHostAtStart initializer forces during static initialization.
    static ScriptHost host;
    return host;
}

void ScriptHost::SetLogger(Logger logger)
{
    impl_->logger = std::move(logger);
}

void ScriptHost::SetClock(Clock clock)
{
    impl_->clock = std::move(clock);
}

void ScriptHost::SetRootPath(const std::string& path)
{
    if (!path.empty()) {
        impl_->rootPath = path;
    }
}

const std::string& ScriptHost::GetRootPath() const
{
    return impl_->rootPath;
}

lua_State* ScriptHost::Init()
{
    // A second Init returns the same state without installing the API again.
    if (impl_->state) {
        return impl_->state;
    }
    lua_State* L = LuaAllocator::NewUnlimitedState();
    if (!L) {
        return nullptr;
    }
    luaL_openlibs(L);
    luabind::open(L);
    // The state is stored before RegisterScriptApi runs, so GetState already returns it to code
    // reached from the registration.
    impl_->state = L;
    RegisterScriptApi(L, *this);
    return L;
}

lua_State* ScriptHost::GetState() const
{
    return impl_->state;
}

void ScriptHost::Impl::LoadPackage(const fs::path& folder, std::int64_t now)
{
    tinyxml2::XMLDocument doc;
    std::string error;
    // A missing or unreadable description leaves the folder alone, neither run nor deleted; the
    // same holds for a file without a Config root.
    if (!platform::load_xml_file(doc, (folder / kPackageDescription).string(), error)) {
        return;
    }
    const tinyxml2::XMLElement* config = doc.FirstChildElement("Config");
    if (!config) {
        return;
    }
    const tinyxml2::XMLElement* range = config->FirstChildElement("TimeRange");
    // A package with no TimeRange element at all is queued for deletion.
    if (!range) {
        foldersToDelete.push_back(folder.string());
        return;
    }
    pt::ptime start;
    pt::ptime end;
    try {
        start = ReadBound(*range, "start");
        end = ReadBound(*range, "end");
    } catch (const std::exception&) {
        // A typo in a date must not cost the package its folder: leave it unloaded.
        Log("Unreadable time range in " + (folder / kPackageDescription).string());
        return;
    }
    const pt::ptime current = LocalTime(now);
    // A missing bound, an end before now, or an end before the start queues the folder; a start
    // still ahead keeps it for a later run; otherwise the script runs. E.g. with a range from nine
    // to six on one day, a run at noon loads it and a run at seven that evening queues the folder.
    if (end.is_not_a_date_time() || start.is_not_a_date_time() || end < current || end < start) {
        foldersToDelete.push_back(folder.string());
        return;
    }
    if (current < start) {
        return;
    }
    const tinyxml2::XMLElement* script = config->FirstChildElement("Script");
    const char* file = script ? script->Attribute("file") : nullptr;
    // Without a Script element or with an empty file attribute the package is kept but runs
    // nothing.
    if (!file || !*file) {
        return;
    }

    std::string scriptPath = file;
    try {
        const fs::path given(file);
        // A relative name is taken from the package folder, so "main.lua" becomes folder/main.lua.
        scriptPath = (given.is_absolute() ? given : folder / given).string();
        lua_State* L = state;
        const int top = lua_gettop(L);
        std::string chunk, error;
        if (!platform::ReadRegularFile(scriptPath, kMaxScriptBytes, chunk, error)) {
            Log(std::string(kLuaErrorPrefix) + "cannot open " + scriptPath + ": " + error);
            return;
        }
        // As the file loader does: a first "#" line is blanked, keeping line numbers.
        if (!chunk.empty() && chunk[0] == '#') {
            // Everything up to the first newline is erased and the newline kept; a file that is a
            // single "#" line with no newline becomes empty, since find gives npos.
            chunk.erase(0, chunk.find('\n'));
        }
        // The "@" prefix makes Lua show the chunk name as a file path in its messages; a failed
        // load skips the pcall, and either failure leaves one error value on top.
        if (luaL_loadbuffer(L, chunk.data(), chunk.size(), ("@" + scriptPath).c_str()) != 0 ||
            lua_pcall(L, 0, 0, 0) != 0) {
            Log(kLuaErrorPrefix + PopErrorMessage(L));
        }
        // Restoring the saved top drops whatever the chunk left, so each package starts from the
        // same stack.
        lua_settop(L, top);
    } catch (const std::exception& e) {
        // Catches exceptions from building the path and any other C++ exception thrown while
        // reading or running the script.
        Log("Load script file " + scriptPath + " failed with error: " + e.what());
    }
}

void ScriptHost::LoadScripts(const std::string& key)
{
    Impl& d = *impl_;
    // Nothing happens before Init or without a root path.
    if (!d.state || d.rootPath.empty()) {
        return;
    }
    boost::system::error_code ec;
    const fs::path root(d.rootPath);
    if (!fs::is_directory(root, ec)) {
        return;
    }
    std::vector<fs::path> packages;
    // The error_code overloads stop the scan quietly instead of throwing; an entry that cannot be
    // checked ends it with the packages found so far.
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (!fs::is_directory(it->path(), ec)) {
            continue;
        }
        const std::string name = it->path().filename().string();
        const std::size_t dot = name.rfind('.');
        // Only the part before the last dot is compared: "Cards.v2" matches key "cards", "a.b.c"
        // has stem "a.b", and a name without a dot is compared whole.
        const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
        if (EqualsIgnoringCase(stem, key)) {
            packages.push_back(it->path());
        }
    }
    // Scripts may touch the folder, so it is listed before any of them runs.
    for (const fs::path& folder : packages) {
        // The clock is read again for each package, so a slow script moves now for the packages
        // after it.
        d.LoadPackage(folder, d.clock());
    }
}

void ScriptHost::Close()
{
    Impl& d = *impl_;
    // Script references live in the interpreter's registry: they go first.
    d.commands.clear();
    d.cronTimers.clear();
    if (d.state) {
        lua_close(d.state);
        d.state = nullptr;
    }
    for (const std::string& folder : d.foldersToDelete) {
        boost::system::error_code ec;
        // Removal errors are ignored; a folder that cannot be removed still leaves the queue.
        fs::remove_all(folder, ec);
    }
    d.foldersToDelete.clear();
}

ScriptHost::CommandGroup& ScriptHost::GetCommandGroup(const std::string& group)
{
    // operator[] creates an empty group for a missing name.
    return impl_->commands[group];
}

void ScriptHost::RegisterCommand(const std::string& group, const std::string& name, const luabind::object& function)
{
    // Both levels are created on demand, and a function already stored under the name is replaced.
    impl_->commands[group][name] = OnMainState(function, impl_->state);
}

luabind::object ScriptHost::FindFunction(const std::string& group, const std::string& name) const
{
    const luabind::object* f = impl_->Find(group, name);
    return f ? *f : luabind::object();
}

bool ScriptHost::CallCommand(const std::string& group, const std::string& name)
{
    Impl& d = *impl_;
    const luabind::object* f = d.Find(group, name);
    // A missing entry and an empty stored object both give false without a log line.
    if (!f || !f->is_valid()) {
        return false;
    }
    lua_State* L = d.state;
    if (!L) {
        return false;
    }
    const int top = lua_gettop(L);
    f->push(L);
    bool result = false;
    if (d.ProtectedCall(L, 0, 1)) {
        // Only a real boolean counts: a function returning nil, 1 or "true" logs the cast message
        // and gives false.
        if (lua_type(L, -1) == LUA_TBOOLEAN) {
            result = lua_toboolean(L, -1) != 0;
        } else {
            d.Log(std::string(kScriptFuncErrorPrefix) + kNotABoolean);
        }
    }
    lua_settop(L, top);
    return result;
}

bool ScriptHost::CallFunction(const std::string& group, const std::string& name, const std::vector<double>& args)
{
    Impl& d = *impl_;
    const luabind::object* f = d.Find(group, name);
    if (!f || !f->is_valid()) {
        return false;
    }
    lua_State* L = d.state;
    if (!L) {
        return false;
    }
    const int top = lua_gettop(L);
    // Room for the function plus each argument: three arguments need four slots. If the stack
    // cannot grow, false is returned without a log line.
    if (!lua_checkstack(L, static_cast<int>(args.size()) + 1)) {
        return false;
    }
    f->push(L);
    for (double a : args) {
        lua_pushnumber(L, a);
    }
    const bool ok = d.ProtectedCall(L, static_cast<int>(args.size()), 0);
    lua_settop(L, top);
    return ok;
}

void ScriptHost::AddConfig(const std::string& key, const std::string& value)
{
    impl_->config[key] = value;
}

const std::string& ScriptHost::GetConfig(const std::string& key) const
{
    // A static empty string lets a missing key return a reference that stays valid.
    static const std::string empty;
    auto it = impl_->config.find(key);
    return it == impl_->config.end() ? empty : it->second;
}

void ScriptHost::RegisterCronTimer(const std::string& expression, const luabind::object& function)
{
    // A syntax check comes first, then Parse, whose exception drops the timer the same way.
    if (!IsValidCronExpression(expression)) {
        return;
    }
    CronTimer timer;
    try {
        timer.expression.Parse(expression);
    } catch (const std::exception&) {
        return;
    }
    timer.function = OnMainState(function, impl_->state);
    // The first time is the next one after the clock's now; 0 means there is none, and such a
    // timer is never stored.
    timer.nextTime = timer.expression.GetTimeAfter(impl_->clock());
    if (timer.nextTime != 0) {
        impl_->cronTimers.push_back(timer);
    }
}

void ScriptHost::UpdateCronTimers()
{
    Impl& d = *impl_;
    // Read once per pass, so every timer in the pass is compared with the same time.
    const std::int64_t now = d.clock();
    // Timers a callback registers are appended; their time lies after now.
    for (auto it = d.cronTimers.begin(); it != d.cronTimers.end();) {
        if (it->nextTime > now) {
            ++it;
            continue;
        }
        // A timer with an empty function, or with no interpreter, still moves to its next time
        // without running anything.
        if (it->function.is_valid() && d.state) {
            lua_State* L = d.state;
            const int top = lua_gettop(L);
            it->function.push(L);
            d.ProtectedCall(L, 0, 0);
            lua_settop(L, top);
        }
        // From now, not from the missed time: a stalled loop fires once.
        it->nextTime = it->expression.GetTimeAfter(now);
        if (it->nextTime == 0) {
            // erase returns the following timer, so the loop goes on without skipping one.
            it = d.cronTimers.erase(it);
        } else {
            ++it;
        }
    }
}

std::size_t ScriptHost::GetCronTimerCount() const
{
    return impl_->cronTimers.size();
}
