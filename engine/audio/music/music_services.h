#pragma once
// What the application asks of the music features at start-up and exit. Until
// it is built and installs its own services, the stand-ins give the answers
// of a program without it, with one log line at first use.

class IMusicServices {
public:
    virtual ~IMusicServices() = default;
    // Creates the program-wide smart preview range.
    virtual void CreateSmartPreviewRange() = 0;
    // Destroys the smart preview object and its range.
    virtual void DestroySmartPreview() = 0;
    // Initialises the MIDI engine interface; false (MIDI unavailable) without it.
    virtual bool InitMidiSystem() = 0;
    // Stops MIDI sync sending and receiving.
    virtual void StopMidiSync() = 0;
};

// The installed services, else the stand-ins.
IMusicServices& MusicServices();
// Installs services (null restores the stand-ins). The caller keeps ownership.
void SetMusicServices(IMusicServices* services);
