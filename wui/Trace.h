#pragma once
#include <string>

namespace wui {

// The toolkit's debug output, through the program's debug log. Tests may
// capture it.
void Trace(const std::string& text);
// Replaces the sink (null restores the debug log); used by tests.
void SetTraceSink(void (*sink)(const std::string&));

} // namespace wui
