#include "wui/NativeWindow.h"

namespace wui {

std::unique_ptr<NativeBackend> CreateGtkBackend() { return nullptr; }

} // namespace wui
