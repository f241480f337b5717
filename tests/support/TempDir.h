#pragma once
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

// A private temporary folder, removed with its contents at the end of a test.
class TempDir {
public:
    TempDir()
    {
        char tmpl[] = "/tmp/tc-test-XXXXXX";
        char* p = mkdtemp(tmpl);
        path_ = p ? p : "/tmp";
    }
    ~TempDir()
    {
        std::string cmd = "rm -rf '" + path_ + "'";
        if (std::system(cmd.c_str()) != 0) {
        }
    }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

    // Writes a file, creating its folders.
    std::string Write(const std::string& rel, const std::string& content) const
    {
        std::string full = path_ + "/" + rel;
        std::string dir = full.substr(0, full.find_last_of('/'));
        std::string cmd = "mkdir -p '" + dir + "'";
        if (std::system(cmd.c_str()) != 0) {
        }
        std::ofstream(full, std::ios::binary) << content;
        return full;
    }

private:
    std::string path_;
};
