#pragma once
#include <string>

namespace wui {

// The toolkit's debug output: one line on stderr. Tests may capture it.
void Trace(const std::string& text);
// Replaces the sink (null restores stderr); used by tests.
void SetTraceSink(void (*sink)(const std::string&));

} // namespace wui
