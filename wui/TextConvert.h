#pragma once
#include <string>
#include <vector>

namespace wui {

// The system code page is UTF-8 here: these convert platform wide text and
// check UTF-8 input where the toolkit hands text to the platform.
std::string WideToAnsi(const std::u32string& text);
// False (and an empty buffer) when the bytes are not valid UTF-8.
bool Utf8ToAnsiBuffer(const char* bytes, size_t length, std::vector<char>& out);
bool IsValidUtf8(const char* bytes, size_t length);

} // namespace wui
