#pragma once
// What the application asks of the recording dialogs: whether audio recording
// runs (the idle rules wait while it does) and the recording window's hot key.
// Until they are built and install their own, the stand-in answers as a
// program without them: nothing records, no hot key is theirs.

#include "platform/ui/ui_types.h"

class IRecordingServices {
public:
    virtual ~IRecordingServices() = default;
    // True while audio recording runs.
    virtual bool AudioRecordingActive() = 0;
    // True when the message was the recording window's hot key (visible
    // window, nothing recording) and the record command went to it.
    virtual bool HandleRecordingKeys(MSG* msg) = 0;
};

// The installed services, else the stand-in.
IRecordingServices& RecordingServices();
// Installs services (null restores the stand-in). The caller keeps ownership.
void SetRecordingServices(IRecordingServices* services);
