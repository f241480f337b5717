#pragma once
#include <map>
#include <string>
#include <vector>

#include "base/CatalogueItemRecord.h"

// Everything the client learns before its windows exist. Filled once at start-up.
class AppSettings {
public:
    struct ImageListInfo {
        int version = 0;
        std::string fileName;
        std::string zipUrl;
    };
    struct ImageInfo {
        int version = 0;
        std::string fileNames[2]; // shop image, bar image
        std::string zipUrl;
    };
    struct ItemListInfo {
        int version = 0;
        std::string fileName;
        std::string zipUrl;
    };

    // The program folder is that of the running executable ("/proc/self/exe"),
    // not of argument 0, which the starting process may set to anything.
    void ParseCommandLine(const std::vector<std::string>& args);
    // The same with the executable's path given (tests place the program's
    // files elsewhere); argument 0 is still only the program path.
    void ParseCommandLine(const std::vector<std::string>& args, const std::string& executable);
    void LoadConfigIni();
    void LoadItemIndex(bool loadImages);
    void LoadItemImages();
    void LoadItemList(const std::string& path);

    std::string GetResourcesDir() const { return programFolder_ + "Resources/"; }
    std::string GetScriptsDir() const { return programFolder_ + "Scripts/"; }
    std::string GetThemeDir() const { return programFolder_ + "Resources/theme/"; }
    std::string GetResourcesXmlPath() const { return programFolder_ + "Resources/resources.xml"; }
    // The program's own picture, for its windows.
    std::string GetProgramIconPath() const { return programFolder_ + "Resources/icon.png"; }
    const char* GetExeDir() const { return programFolder_.c_str(); }
    std::string GetUserConfigPath(unsigned userId, unsigned gameKindId) const;
    std::string GetRoomToken() const { return roomToken_; }
    const std::string& GetSubsiteKey() const { return subsiteInternalName_; }
    const std::string& GetSubsiteName() const { return subsiteName_; }
    const std::string& GetSubsiteDomain() const { return subsiteDomain_; }
    const std::string& GetSubsiteUrl() const { return subsiteUrl_; }
    int GetSubsiteId() const { return subsiteId_; }
    std::string GetConfigString(const std::string& key) const;

    const std::string& GetProgramPath() const { return programPath_; }
    const std::string& GetProgramFolder() const { return programFolder_; }
    const std::string& GetProgramFolderAnsi() const { return programFolderAnsi_; }
    const std::string& GetParentFolder() const { return parentFolder_; }
    const std::string& GetParentFolderAnsi() const { return parentFolderAnsi_; }
    int GetServerType() const { return serverType_; }
    bool IsReplay() const { return replay_; }
    int GetConfigVersion() const { return configVersion_; }
    // The game version the dialogs read: "Public.Version" of "config.ini".
    int GetGameVersion() const { return configVersion_; }
    int GetCatalogueVersion() const { return catalogueVersion_; }
    // The items of the catalogue's lists, by id; the application hands them to the global data.
    const std::map<uint32_t, CatalogueItemRecord>& GetCatalogueItems() const { return catalogueItems_; }
    const std::map<std::string, std::string>& GetConfigStrings() const { return configStrings_; }
    const std::vector<int>& GetSupplyItemIds() const { return supplyItemIds_; }
    const ImageListInfo& GetImageList() const { return imageList_; }
    const std::map<int, ImageInfo>& GetImages() const { return images_; }
    const std::map<int, ItemListInfo>& GetItemLists() const { return itemLists_; }

    // Folder of a path: up to and including the last separator, else a drive
    // "X:", else empty. Normalised: "." and ".." resolved, "/" separators.
    static std::string FolderOf(const std::string& path);
    static std::string NormalizeFolder(const std::string& folder);
    // "year-month-day h:m:s" as local time; 0 when it cannot be read.
    static long long ParseLocalTime(const std::string& text);

private:
    std::string programPath_;
    std::string roomToken_;
    int serverType_ = 0;
    int configVersion_ = 0;
    bool replay_ = false;
    std::string programFolder_;
    std::string programFolderAnsi_;
    std::string parentFolder_;
    std::string parentFolderAnsi_;
    int subsiteId_ = 0;
    std::string subsiteInternalName_;
    std::string subsiteName_;
    std::string subsiteDomain_;
    std::string subsiteUrl_;
    std::map<std::string, std::string> configStrings_;
    int catalogueVersion_ = 0;
    std::map<uint32_t, CatalogueItemRecord> catalogueItems_;
    ImageListInfo imageList_;
    std::map<int, ImageInfo> images_;
    std::map<int, ItemListInfo> itemLists_;
    std::vector<int> supplyItemIds_;
};

AppSettings& GetGlobalSettings();
