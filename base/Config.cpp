/*
 * Keeps an ini file in a Boost property tree that is defined only here, so the header names no
 * Boost type. Load stores the path and Reload reads it, and Save writes the whole tree back to
 * that path. Each failure prints one line to stdout and returns false, and a failed read leaves
 * the tree empty. Getters look keys up by dotted "Section.Key" path and return the caller's
 * default when the key is missing or unreadable.
 */
#include "base/Config.h"

#include "platform/RegularFile.h"

#include <boost/property_tree/ini_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <cstdio>
#include <sstream>
#include <strings.h>

struct Config::Tree {
    boost::property_tree::ptree pt;
};

Config::Config() : tree_(std::make_unique<Tree>()) {}
Config::~Config() = default;

bool Config::Load(const std::string& path)
{
    // The system code page is UTF-8 here, so the path is used as it is.
    path_ = path;
    return Reload();
}

bool Config::Reload()
{
    if (path_.empty())
        return false;
    // Cleared first, so keys removed from the file do not survive a reload.
    tree_->pt.clear();
    namespace ini = boost::property_tree::ini_parser;
    try {
        // A FIFO or device in the file's place is refused instead of read.
        std::string text, error;
        if (!platform::ReadRegularFile(path_, kMaxFileBytes, text, error))
            throw ini::ini_parser_error(error, path_, 0);
        std::istringstream in(text);
        try {
            ini::read_ini(in, tree_->pt);
        } catch (const ini::ini_parser_error& e) {
            throw ini::ini_parser_error(e.message(), path_, e.line()); // named as a file read names it
        }
    } catch (const std::exception& e) {
        std::printf("config parse error: %s\n", e.what());
        std::fflush(stdout);
        // Cleared again, so a failed read leaves neither old keys nor a partly parsed file.
        tree_->pt.clear();
        return false;
    }
    return true;
}

bool Config::Save()
{
    if (path_.empty())
        return false;
    namespace ini = boost::property_tree::ini_parser;
    try {
        std::ostringstream out;
        ini::write_ini(out, tree_->pt);
        std::string error;
        if (!platform::WriteRegularFile(path_, out.str(), error))
            throw ini::ini_parser_error(error, path_, 0);
    } catch (const std::exception& e) {
        std::printf("config write error: %s\n", e.what());
        std::fflush(stdout);
        return false;
    }
    return true;
}

std::string Config::GetString(const std::string& key, const std::string& def) const
{
    auto v = tree_->pt.get_optional<std::string>(key);
    return v ? *v : def;
}

bool Config::GetBool(const std::string& key, bool def) const
{
    std::string v = GetString(key, std::string());
    if (v.empty())
        return def;
    // Only "true" or "yes" in any case, or "1", count as true; "on" or "2" read as false.
    return strcasecmp(v.c_str(), "true") == 0 || strcasecmp(v.c_str(), "yes") == 0 || v == "1";
}

int Config::GetInt(const std::string& key, int def) const
{
    auto v = tree_->pt.get_optional<std::string>(key);
    if (!v)
        return def;
    // Whole text as a decimal int; anything else is no int.
    const std::string& s = *v;
    // The whole text must be the number: "12abc", " 12" or a lone "-" return def.
    size_t i = 0;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) i = 1;
    if (i >= s.size()) return def;
    long long n = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return def;
        n = n * 10 + (s[i] - '0');
        // The bound of 2147483648 lets "-2147483648" through and keeps n from overflowing;
        // "+2147483648" passes the loop and is refused below.
        if (n > 2147483648LL) return def;
    }
    if (s[0] == '-') n = -n;
    if (n > 2147483647LL) return def;
    return static_cast<int>(n);
}

// Written as "true" or "false", which GetBool reads back.
void Config::SetBool(const std::string& key, bool value) { tree_->pt.put(key, value ? "true" : "false"); }
void Config::SetInt(const std::string& key, int value) { tree_->pt.put(key, std::to_string(value)); }
void Config::SetString(const std::string& key, const std::string& value) { tree_->pt.put(key, value); }
