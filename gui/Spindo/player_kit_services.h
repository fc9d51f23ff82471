#pragma once
// What the player kit's controls ask of the program: pre-listening a sound
// file (a button's hover sound). Until the program's pre-listen playback
// installs its answer, the default says it is not available: nothing plays,
// a trace line is written and PlayWave answers false.

#include <string>

class IPlayerKitServices {
public:
    virtual ~IPlayerKitServices() = default;
    // Pre-listens the file; called again with the same file while it still
    // plays, stops it. False when nothing was started or stopped.
    virtual bool PlayWave(const std::string& file) = 0;
};

IPlayerKitServices& PlayerKitServices();
// Null restores the default; the caller keeps ownership.
void SetPlayerKitServices(IPlayerKitServices* services);
