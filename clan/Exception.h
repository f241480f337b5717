#pragma once
#include <stdexcept>
#include <string>

namespace clan {

// The library's one exception type; the message is UTF-8.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message), message(message) {}

    const std::string& get_message() const { return message; }

    std::string message;
};

} // namespace clan
