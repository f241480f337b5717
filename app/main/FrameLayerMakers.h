#pragma once

// Lets the frame view's factory make the frame's dialog layers (bank, bank
// password, match information, match reward, challenge, prompt) of dialogs/.
void InstallFrameLayerMakers();
