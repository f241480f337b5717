/*
 * Holds the process-wide application settings: folders derived from the executable's location,
 * command-line values, values from the static and program ini files, and the item catalogue read
 * from XML. ParseCommandLine is the entry point. It fixes the program and parent folders first,
 * because every file loaded afterwards is found through them, then reads StaticCfg.ini, config.ini
 * and the item index. Within the index, the image list is read before the item lists, so each item
 * can look up its image paths in images_. Missing elements, attributes and texts read as empty or
 * zero throughout.
 */
#include "base/AppSettings.h"

#include "base/Config.h"
#include "base/DebugLog.h"
#include "base/StringHelper.h"
#include "platform/XMLFile.h"
#include "platform/Process.h"

#include <tinyxml2.h>

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

// config.count is the file's word: more entries than any config.ini holds is a broken file.
constexpr int kMaxConfigStrings = 4096;

// Leading decimal digits, as the C conversion reads them (no digits: 0).
int LeadingInt(const char* s)
{
    // A null pointer gives 0; "12abc" gives 12.
    return s ? std::atoi(s) : 0;
}

std::string ChildText(const tinyxml2::XMLElement* parent, const char* name)
{
    const tinyxml2::XMLElement* e = parent ? parent->FirstChildElement(name) : nullptr;
    const char* t = e ? e->GetText() : nullptr;
    // A missing element or an element without text gives an empty string.
    return t ? t : "";
}

int ChildVersion(const tinyxml2::XMLElement* parent)
{
    const tinyxml2::XMLElement* e = parent ? parent->FirstChildElement("version") : nullptr;
    // Reads the attribute named version on the child <version>, so <version version="3"/> gives 3;
    // if either is absent, the result is 0.
    return e ? LeadingInt(e->Attribute("version")) : 0;
}

// The catalogue's texts are trimmed and their blank runs joined, as they
// always were read.
bool LoadXml(tinyxml2::XMLDocument& doc, const std::string& path)
{
    std::string error;
    // Fails on an empty path, a load error or a document without a root; the error text is
    // discarded.
    return !path.empty() && platform::load_xml_file(doc, path, error) && doc.RootElement();
}

} // namespace

AppSettings& GetGlobalSettings()
{
    // Created on first call and shared by every caller for the rest of the process.
    static AppSettings settings;
    return settings;
}

std::string AppSettings::FolderOf(const std::string& path)
{
    // Keeps the trailing separator: "/a/b/c.exe" gives "/a/b/", "C:x.exe" gives "C:", and a bare
    // name gives an empty string.
    size_t pos = path.find_last_of("/\\");
    if (pos != std::string::npos)
        return path.substr(0, pos + 1);
    if (path.size() >= 2 && path[1] == ':')
        return path.substr(0, 2);
    return std::string();
}

std::string AppSettings::NormalizeFolder(const std::string& folder)
{
    bool absolute = !folder.empty() && (folder[0] == '/' || folder[0] == '\\');
    std::vector<std::string> parts;
    std::string cur;
    auto flush = [&]() {
        // Empty and "." segments are dropped, so "a//./b" becomes "a/b/".
        if (cur.empty() || cur == ".") {
        } else if (cur == "..") {
            // ".." removes the previous real segment. At the start of a relative path it is kept
            // ("../x" gives "../x/"); at the root of an absolute path it is dropped ("/../x" gives
            // "/x/").
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!absolute)
                parts.push_back(cur);
        } else {
            parts.push_back(cur);
        }
        cur.clear();
    };
    for (char c : folder) {
        if (c == '/' || c == '\\')
            flush();
        else
            cur.push_back(c);
    }
    flush();
    // A non-empty result always ends in '/': "/a/b/../c" gives "/a/c/".
    std::string out = absolute ? "/" : "";
    for (const auto& p : parts)
        out += p + "/";
    return out;
}

long long AppSettings::ParseLocalTime(const std::string& text)
{
    std::tm tm{};
    int y, mo, d, h, mi, s;
    char tail;
    // Text of the form year-month-day hour:minute:second is required; fewer than six numbers give
    // 0, and anything after the seconds is ignored.
    if (std::sscanf(text.c_str(), " %d-%d-%d %d:%d:%d%c", &y, &mo, &d, &h, &mi, &s, &tail) < 6)
        return 0;
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // A value of -1 lets mktime decide daylight saving for the local time zone.
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    // A mktime failure also gives 0, the same value as unparsable text.
    return t == static_cast<std::time_t>(-1) ? 0 : static_cast<long long>(t);
}

std::string AppSettings::GetUserConfigPath(unsigned userId, unsigned gameKindId) const
{
    // With parentFolder_ "/p/", user 7 and kind 3 this gives "/p/config/Users/7/3/GameConfig.ini".
    return parentFolder_ + "config/Users/" + std::to_string(userId) + "/" + std::to_string(gameKindId) +
           "/GameConfig.ini";
}

std::string AppSettings::GetConfigString(const std::string& key) const
{
    auto it = configStrings_.find(key);
    // A missing key and a key stored with an empty value both give an empty string.
    return it == configStrings_.end() ? std::string() : it->second;
}

void AppSettings::ParseCommandLine(const std::vector<std::string>& args)
{
    // Without /proc the started name is all there is.
    std::string self = platform::ExecutablePath();
    // With no args, the empty path is passed on and the overload returns at once.
    ParseCommandLine(args, self.empty() && !args.empty() ? args[0] : self);
}

void AppSettings::ParseCommandLine(const std::vector<std::string>& args, const std::string& executable)
{
    // Empty args leave every setting untouched, the folders included.
    if (args.empty())
        return;
    programPath_ = args[0];
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // rfind at position 0 is a prefix test. A later repeat of the same switch overrides an
        // earlier one.
        if (a.rfind("/RoomToken:", 0) == 0) {
            // 11 is the length of "/RoomToken:".
            roomToken_ = a.substr(11);
        } else if (a.rfind("/ServerType:", 0) == 0) {
            // 12 is the length of "/ServerType:". An empty rest leaves serverType_ unchanged, and
            // text without leading digits gives 0.
            std::string rest = a.substr(12);
            if (!rest.empty())
                serverType_ = LeadingInt(rest.c_str());
        } else if (a.rfind("/replay", 0) == 0) {
            replay_ = true;
        }
    }
    std::string folder = FolderOf(executable);
    // A relative folder is taken from the working directory at start-up, so
    // later changes of directory do not move the program's files.
    bool drive = folder.size() >= 2 && folder[1] == ':';
    // Drive-letter folders count as absolute. Anything else not starting with a separator, the
    // empty folder included, is prefixed with the working directory; if getcwd fails, it stays
    // relative.
    if (!drive && (folder.empty() || (folder[0] != '/' && folder[0] != '\\'))) {
        char cwd[4096];
        if (getcwd(cwd, sizeof(cwd)))
            folder = std::string(cwd) + "/" + folder;
    }
    programFolder_ = NormalizeFolder(folder);
    // For example, "/a/b/" plus "../" normalises to "/a/".
    parentFolder_ = NormalizeFolder(programFolder_ + "../");
    programFolderAnsi_ = Utf8ToAnsi(programFolder_);
    parentFolderAnsi_ = Utf8ToAnsi(parentFolder_);

    Config stat;
    // If the static file is missing, the subsite fields keep their earlier values.
    if (stat.Load(parentFolder_ + "config/original/StaticCfg.ini")) {
        subsiteId_ = stat.GetInt("Subsite.Id", 0);
        subsiteInternalName_ = stat.GetString("Subsite.InternalName", "");
        subsiteName_ = stat.GetString("Subsite.Name", "");
        subsiteDomain_ = stat.GetString("Subsite.Domain", "");
        subsiteUrl_ = stat.GetString("Subsite.Url", "");
    }
    LoadConfigIni();
    LoadItemIndex(true);
}

void AppSettings::LoadConfigIni()
{
    Config cfg;
    // Returning here, before anything is cleared, keeps earlier supply ids and config strings.
    if (!cfg.Load(programFolder_ + "config.ini"))
        return;
    configVersion_ = ParseInt(cfg.GetString("Public.Version", ""), configVersion_);

    supplyItemIds_.clear();
    std::string ids = cfg.GetString("config.SupplyPropIDs", "");
    std::string piece;
    // Empty pieces are skipped, so "3,,5," gives {3, 5}.
    auto flush = [&]() {
        if (!piece.empty())
            supplyItemIds_.push_back(LeadingInt(piece.c_str()));
        piece.clear();
    };
    for (char c : ids) {
        if (c == ',')
            flush();
        else
            piece.push_back(c);
    }
    flush();

    configStrings_.clear();
    // A zero or negative count reads nothing after the clear.
    int n = cfg.GetInt("config.count", 0);
    if (n > kMaxConfigStrings) {
        DebugLog("config.ini: config.count " + std::to_string(n) + " is more than " +
                 std::to_string(kMaxConfigStrings) + "; only that many are read");
        n = kMaxConfigStrings;
    }
    for (int i = 0; i < n; ++i) {
        std::string s = cfg.GetString("config.str" + std::to_string(i), "");
        if (s.empty())
            continue;
        // Leading '|' characters are skipped, the key runs to the next '|', and the rest is the
        // value unchanged. "|a|b|c" gives key "a" and value "b|c"; "name" gives key "name" and an
        // empty value. A later duplicate key replaces an earlier one.
        size_t start = s.find_first_not_of('|');
        if (start == std::string::npos)
            continue; // only separators: nothing to store
        size_t bar = s.find('|', start);
        std::string key = s.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        std::string value = bar == std::string::npos ? std::string() : s.substr(bar + 1);
        configStrings_[key] = value;
    }
}

void AppSettings::LoadItemIndex(bool loadImages)
{
    tinyxml2::XMLDocument doc(true, tinyxml2::COLLAPSE_WHITESPACE);
    if (LoadXml(doc, parentFolderAnsi_ + "items/fileindex.xml")) {
        const tinyxml2::XMLElement* root = doc.RootElement();
        if (const tinyxml2::XMLElement* v = root->FirstChildElement("version"))
            catalogueVersion_ = LeadingInt(v->Attribute("version"));
        if (const tinyxml2::XMLElement* img = root->FirstChildElement("imginfo")) {
            imageList_.version = ChildVersion(img);
            imageList_.fileName = ChildText(img, "file-name");
            imageList_.zipUrl = ChildText(img, "zip-url");
            if (loadImages)
                LoadItemImages();
        }
        if (const tinyxml2::XMLElement* idx = root->FirstChildElement("itemindex")) {
            // The id is declared outside the loop, so an iteminfo without an id attribute reuses
            // the previous id (0 for the first) and overwrites that entry.
            int id = 0;
            for (const tinyxml2::XMLElement* e = idx->FirstChildElement("iteminfo"); e;
                 e = e->NextSiblingElement("iteminfo")) {
                if (const char* a = e->Attribute("id"))
                    id = LeadingInt(a);
                ItemListInfo& info = itemLists_[id];
                info.version = ChildVersion(e);
                info.fileName = ChildText(e, "file-name");
                info.zipUrl = ChildText(e, "zip-url");
            }
        }
    }
    // This runs even when the index failed to load, over whatever lists earlier calls left. An
    // empty file name becomes an empty path, which LoadXml rejects.
    for (const auto& kv : itemLists_)
        LoadItemList(kv.second.fileName.empty() ? std::string() : parentFolderAnsi_ + kv.second.fileName);
}

void AppSettings::LoadItemImages()
{
    if (imageList_.fileName.empty())
        return;
    tinyxml2::XMLDocument doc(true, tinyxml2::COLLAPSE_WHITESPACE);
    if (!LoadXml(doc, parentFolderAnsi_ + imageList_.fileName))
        return;
    for (const tinyxml2::XMLElement* e = doc.RootElement()->FirstChildElement("image"); e;
         e = e->NextSiblingElement("image")) {
        // Entries are keyed by imageid, with a missing id read as 0. Slot 0 holds the shop image
        // and slot 1 the bar image.
        ImageInfo& info = images_[LeadingInt(ChildText(e, "imageid").c_str())];
        info.version = LeadingInt(ChildText(e, "version").c_str());
        info.fileNames[0] = ChildText(e, "shop-image");
        info.fileNames[1] = ChildText(e, "bar-image");
        info.zipUrl = ChildText(e, "zip-url");
    }
}

void AppSettings::LoadItemList(const std::string& path)
{
    tinyxml2::XMLDocument doc(true, tinyxml2::COLLAPSE_WHITESPACE);
    if (!LoadXml(doc, path))
        return;
    for (const tinyxml2::XMLElement* e = doc.RootElement()->FirstChildElement("item"); e;
         e = e->NextSiblingElement("item")) {
        std::string idText = ChildText(e, "id");
        if (idText.empty())
            continue;
        // An existing record is reused, and the lambdas below write only non-empty texts, so
        // fields absent from this element keep earlier values.
        CatalogueItemRecord& r = catalogueItems_[static_cast<uint32_t>(LeadingInt(idText.c_str()))];
        auto text = [&](const char* name, std::string& out) {
            std::string t = ChildText(e, name);
            if (!t.empty()) out = t;
        };
        auto num = [&](const char* name, int& out) {
            std::string t = ChildText(e, name);
            if (!t.empty()) out = LeadingInt(t.c_str());
        };
        auto flag = [&](const char* name, bool& out) {
            std::string t = ChildText(e, name);
            if (!t.empty()) out = LeadingInt(t.c_str()) != 0;
        };
        r.id = static_cast<uint32_t>(LeadingInt(idText.c_str()));
        text("name", r.name);
        num("class", r.itemClass);
        num("count_type", r.countType);
        flag("onsale", r.onSale);
        flag("hot", r.hot);
        flag("new", r.isNew);
        flag("allowpresent", r.allowPresent);
        flag("canuse", r.canUse);
        num("price", r.price);
        num("vipprice", r.vipPrice);
        num("midvipprice", r.midVipPrice);
        num("highvipprice", r.highVipPrice);
        num("imageid", r.imageId);
        text("intro", r.intro);
        text("tooltip", r.tooltip);
        num("sort", r.sort);
        num("activityprice", r.activityPrice);
        num("raw", r.raw);
        std::string range = ChildText(e, "activitytime");
        if (!range.empty()) {
            // The range has the form "begin~end"; without '~' the whole text is the begin and the
            // end is 0.
            size_t t = range.find('~');
            r.activityBegin = ParseLocalTime(range.substr(0, t));
            r.activityEnd = t == std::string::npos ? 0 : ParseLocalTime(range.substr(t + 1));
        }
        auto img = images_.find(r.imageId);
        // If the image id is not in images_, both paths keep their earlier values.
        if (img != images_.end()) {
            r.shopImagePath = parentFolderAnsi_ + img->second.fileNames[0];
            r.barImagePath = parentFolderAnsi_ + img->second.fileNames[1];
        }
    }
}
