#pragma once
#include <string>

// Text inside the program is UTF-8; the lobby wire is GBK; file paths and the
// desktop use the system code page, which is UTF-8 on Linux.

std::string GbkToUtf8(const char* text);
inline std::string GbkToUtf8(const std::string& text) { return GbkToUtf8(text.c_str()); }
std::string Utf8ToGbk(const char* text);
inline std::string Utf8ToGbk(const std::string& text) { return Utf8ToGbk(text.c_str()); }

// System code page <-> UTF-8. Invalid sequences become the default character "?".
std::string AnsiToUtf8(const char* text);
inline std::string AnsiToUtf8(const std::string& text) { return AnsiToUtf8(text.c_str()); }
std::string Utf8ToAnsi(const std::string& text);

// Opens a web address (http or https) with the desktop's opener; the result is
// ignored. Every caller hands over text that came from a server, a page, a
// script or a configuration, so anything else (files, programs, other
// schemes) is refused with a log line.
void ShellOpen(const std::string& target);

// "0x1f" (any case) as hex, otherwise an optional sign and decimal digits;
// anything else, including blanks, gives the default.
int ParseInt(const std::string& text, int def);

struct ParsedPoint {
    int x = 0;
    int y = 0;
    bool operator==(const ParsedPoint& o) const { return x == o.x && y == o.y; }
};
// Two numbers separated by commas and/or blanks; fewer than two gives (0, 0).
ParsedPoint ParsePoint(const std::string& text);
