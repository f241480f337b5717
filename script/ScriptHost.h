#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "luabind/lua_state_fwd.hpp"
#include "luabind/object_fwd.hpp"

// The client's one Lua interpreter with its script packages, the command
// registry through which the client asks scripts for decisions, the text
// configuration map scripts fill, and the scripts' cron timers. UI thread only.
class ScriptHost {
public:
    using CommandGroup = std::map<std::string, luabind::object>;
    using Clock = std::function<std::int64_t()>;
    using Logger = std::function<void(const std::string&)>;

    ScriptHost();
    ~ScriptHost();
    ScriptHost(const ScriptHost&) = delete;
    ScriptHost& operator=(const ScriptHost&) = delete;

    static ScriptHost& Instance();

    // Where the log lines go (the debug log until the application sets its own)
    // and where "now" comes from (the wall clock, in whole seconds since 1970).
    void SetLogger(Logger logger);
    void SetClock(Clock clock);

    // The folder holding the script packages; an empty path keeps the old one.
    void SetRootPath(const std::string& path);
    const std::string& GetRootPath() const;

    // Creates the interpreter with the standard libraries and the script API;
    // later calls return the existing one. Null only if Lua cannot allocate.
    lua_State* Init();
    lua_State* GetState() const;

    // Runs the valid packages whose folder name (up to its last ".") equals the
    // key, ignoring case; expired package folders are deleted by Close.
    void LoadScripts(const std::string& key);

    // Releases every script function, closes the interpreter and deletes the
    // expired package folders. Configuration values stay readable.
    void Close();

    // Command registry. GetCommandGroup creates a missing group.
    CommandGroup& GetCommandGroup(const std::string& group);
    // Stores the function under (group, name), replacing an earlier entry; what
    // scripts' RegisterCmdFunc does. The reference is held by the main state.
    void RegisterCommand(const std::string& group, const std::string& name, const luabind::object& function);
    // The stored function, or an empty object when the group or name is missing.
    luabind::object FindFunction(const std::string& group, const std::string& name) const;
    // Calls the command with no arguments; true only when it returns true.
    // A missing command gives false silently; a failing one is logged.
    bool CallCommand(const std::string& group, const std::string& name);
    // Calls the function with number arguments, ignoring its results; false
    // when it is missing or fails (a failure is logged).
    bool CallFunction(const std::string& group, const std::string& name, const std::vector<double>& args);
    // Calls a function fetched before (an empty object: false) with numbers,
    // logging a script error as the named calls do.
    bool CallFunction(const luabind::object& function, const std::vector<double>& args);

    // Configuration map.
    void AddConfig(const std::string& key, const std::string& value);
    // The value, or "" when the key is missing; valid until that entry changes.
    const std::string& GetConfig(const std::string& key) const;

    // Cron timers. An expression that does not parse, or has no time after now,
    // is dropped silently.
    void RegisterCronTimer(const std::string& expression, const luabind::object& function);
    // Runs each timer whose time has come, once, and moves it to its next time
    // after now; a timer with no next time is removed.
    void UpdateCronTimers();
    std::size_t GetCronTimerCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
