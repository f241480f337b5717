#pragma once
#include <cstdint>
#include <string>

namespace platform {

// Where the lobby link's sockets live. The client and the lobby stand-in both
// name their sockets through these functions, so the two always agree.
//
// The private link folder: $XDG_RUNTIME_DIR when set and a folder of ours that
// only we can enter, else /tmp/<uid>/, created with mode 0700 and refused
// under the same check. Empty when no such folder can be had.
std::string LinkFolder();

// The socket standing in for the named pipe NAME, given as "\\.\pipe\NAME" (the
// prefix in any case) or as a bare NAME: <folder>/NAME; a bare name that starts
// with "/" is used as it stands. Empty for an empty name, a name with a ".."
// step below the folder, a name that does not fit a socket address, or when
// there is no link folder.
std::string PipeSocketPath(const std::string& pipeName);

// The datagram socket of window id `id`: <folder>/wnd-%08x. Empty for id 0.
std::string WindowSocketPath(uint32_t id);

} // namespace platform
