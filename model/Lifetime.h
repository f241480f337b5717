#pragma once

#include <memory>

// Expires when its model object is deleted: code that keeps a raw pointer past
// the lobby's updates (the scripts) checks it before each use.
class Lifetime {
public:
    Lifetime() = default;
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;
    std::weak_ptr<const void> Get() const { return token_; }

private:
    std::shared_ptr<const char> token_ = std::make_shared<const char>('\0');
};
