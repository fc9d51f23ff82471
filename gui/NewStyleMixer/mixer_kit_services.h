#pragma once
// What the mixer's control kit asks of the mixer above it. The mixer installs
// its implementation at start-up; until then (and in tests without a fixture)
// the warning boxes go to the program's plain message box, which without a
// display is logged.

#include <string>

class IMixerKitServices {
public:
    virtual ~IMixerKitServices() = default;
    // The plain warning box (warning icon, the system's caption).
    virtual void ShowWarning(const std::string& text) = 0;
};

// The installed services, never null (the default routes to the message boxes).
IMixerKitServices& MixerKitServices();
// Installs the services (null goes back to the default). The caller keeps
// ownership and uninstalls before destroying them.
void SetMixerKitServices(IMixerKitServices* services);

// Formats into 128 bytes (cut at a character boundary when longer) and shows
// the text in the warning box; 0.
int MixerWarningBox(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Cuts `text` to at most `limit` bytes without splitting a UTF-8 sequence.
void CutAtCharacter(std::string& text, size_t limit);
