#pragma once
#include "base/ByteArchive.h"

#include <algorithm>
#include <cstring>
#include <string>

// Fixed-size text fields of the lobby's records: NUL-terminated inside their size.

// Reads exactly `size` bytes; the text is what precedes the first NUL (the whole
// field when it has none). Raw bytes: the caller converts.
inline std::string ReadFixedText(ByteArchive& ar, size_t size)
{
    std::string field(size, '\0');
    ar.ReadBytes(field.data(), size);
    size_t end = field.find('\0');
    if (end != std::string::npos)
        field.resize(end);
    return field;
}

// Writes `size` bytes: at most size - 1 bytes of text, then zeros.
inline void WriteFixedText(ByteArchive& ar, const std::string& text, size_t size)
{
    std::string field(size, '\0');
    size_t n = std::min(text.size(), size - 1);
    std::memcpy(field.data(), text.data(), n);
    ar.WriteBytes(field.data(), size);
}
