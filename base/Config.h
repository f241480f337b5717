#pragma once
#include <cstddef>
#include <memory>
#include <string>

// An ini file addressed by "Section.Key" paths.
class Config {
public:
    // Only regular files of at most this size are read; see platform/RegularFile.h.
    static constexpr size_t kMaxFileBytes = 1u << 20;

    Config();
    virtual ~Config();

    // The path is UTF-8; it is kept as the file name handed to the reader.
    bool Load(const std::string& path);
    bool Reload();
    bool Save();

    std::string GetString(const std::string& key, const std::string& def) const;
    bool GetBool(const std::string& key, bool def) const;
    int GetInt(const std::string& key, int def) const;
    void SetBool(const std::string& key, bool value);
    void SetInt(const std::string& key, int value);
    void SetString(const std::string& key, const std::string& value);

    const std::string& GetPath() const { return path_; }

private:
    struct Tree;
    std::string path_;
    std::unique_ptr<Tree> tree_;
};
