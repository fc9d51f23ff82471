// Keeping the screen awake while playing. The desktop's screen-saver inhibit
// (org.freedesktop.ScreenSaver over the session D-Bus) is not built in yet:
// this build has no D-Bus client library, so the request is answered as not
// available and playback goes on with the desktop's own blanking.
#pragma once

#include <string>

namespace plat::audio {

class ScreenSaverInhibit {
public:
    // Asks the desktop not to blank the screen until Release or destruction;
    // false (with WhyNot) where the session does not offer it.
    bool Request(const std::string& reason);
    void Release();
    bool Active() const { return active_; }
    const std::string& WhyNot() const { return whyNot_; }

private:
    bool active_ = false;
    std::string whyNot_;
};

}  // namespace plat::audio
