#pragma once
#include <cstddef>
#include <string>

namespace platform {

// Files the program reads from its folders and the user's. Only regular files
// are touched: they are opened without blocking and checked after opening, so
// a FIFO or a device in a file's place is refused instead of waited on or
// read without end. `error` gets a short reason on failure.

// The whole file, when it is a regular file of at most maxBytes.
bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string& out, std::string& error);
// The same for `name` in the open folder `folder`; a link in its place is
// refused, not followed.
bool ReadRegularFileIn(int folder, const std::string& name, size_t maxBytes, std::string& out, std::string& error);

// Replaces the file's contents, creating it (mode 0644 before the umask) when
// missing: a new file is written beside it and renamed over it, so a
// symbolic link in its place is replaced, not followed. Refused when
// something other than a regular file or a link is in its place.
bool WriteRegularFile(const std::string& path, const std::string& data, std::string& error);

// Writes every byte to the descriptor, going on after interruptions and short
// writes; false (errno telling why) when it cannot.
bool WriteAll(int fd, const std::string& data);

} // namespace platform
