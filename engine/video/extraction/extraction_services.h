#pragma once
// What audio extraction and the compressed audio import ask of the program
// around them: the media explorer's busy state, the Escape key, the message
// pump of the waiting user-interface thread and the question before a
// restoration is interrupted. The defaults answer as a program without
// windows: no explorer, Escape never down, nothing to pump, and the question
// goes to the requester (whose head-less form answers its default).

#include <string>

#include "platform/base/hresult.h"

class IAudioExtractionServices {
public:
    virtual ~IAudioExtractionServices() = default;
    // Puts the media explorer into its busy state or out of it; the state
    // before the call.
    virtual bool SetExplorerBusyState(bool /*busy*/) { return false; }
    // Whether Escape is down (asked by the extraction's watching thread).
    virtual bool IsEscapeDown() { return false; }
    // Handles the pending window messages (user-interface thread).
    virtual void PumpMessages() {}
    // "Interrupt restoration of original sound?": true to keep extracting.
    // Asked on the user-interface thread.
    virtual bool KeepRestoring();
    // Remembers what the import found out about a file for the import
    // table's later questions.
    virtual void SetImportFileInfo(const std::string& /*path*/, int /*kind*/) {}
};

IAudioExtractionServices& AudioExtractionServices();
// Null restores the defaults. The caller keeps ownership.
void SetAudioExtractionServices(IAudioExtractionServices* services);

// Whether an error code means content protected against copying. This build
// has no protected-content decoder: never.
bool ClassifyErrorCodeAsProtected(HRESULT code);
