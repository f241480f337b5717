#pragma once
#include <string>
#include <vector>

namespace wui {

// WebKit's sandbox for its page processes runs them under bubblewrap. Where
// the tool cannot make its namespaces (many containers) WebKit shows no page
// at all, so a trial run of the tool decides before the first page.

// The trial: the sandbox tool WebKit calls, making the namespaces and mounts
// WebKit asks of it, around a program that does nothing.
std::vector<std::string> WebSandboxTrial();

// Runs the trial (argv[0] a path): true when it ends with status 0 within the
// time. A trial that cannot start, fails or runs on (it is then killed) gives
// false, and one line says that pages run without the sandbox.
bool ChooseWebSandbox(const std::vector<std::string>& trial, int timeoutMs = 5000);

} // namespace wui
