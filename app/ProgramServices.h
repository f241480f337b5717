#pragma once

// Hands the lower floors what they cannot reach themselves: the scene gets the
// resource and sound managers, the global data gets the item catalogue read
// with the start-up settings. Called once the settings are loaded.
void InstallProgramServices();
