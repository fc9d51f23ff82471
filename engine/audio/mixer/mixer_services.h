#pragma once
// What the application asks of the mixer at start-up and exit. Until
// it is built and installs its own services, the stand-ins give the answers
// of a program without it, with one log line at first use.

class IMixerServices {
public:
    virtual ~IMixerServices() = default;
    // Registers the mixer window classes and resets the mixer state.
    virtual void InitMixerWindows() = 0;
    // Closes the mixer windows and frees their resources.
    virtual void CloseMixer() = 0;
};

// The installed services, else the stand-ins.
IMixerServices& MixerServices();
// Installs services (null restores the stand-ins). The caller keeps ownership.
void SetMixerServices(IMixerServices* services);
