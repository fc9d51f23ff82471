#pragma once
// The questions the play units put to the user. Without a user interface the
// head-less answers keep things as they are: the output is not forced to 16
// bits, the overload warning goes to the requester, whose default button
// (Cancel) keeps the ring output, and a play session's recording is kept.

#include <string>

class IPlayQuestionsUi {
public:
    virtual ~IPlayQuestionsUi() = default;
    // The device refused a format above 16 bits (text: why); true forces 16-bit output.
    virtual bool ForceSixteenBitOutput(const std::string& /*text*/) { return false; }
    // The ring output overloaded the machine; true switches playback to the
    // buffer queue ("Switch to wave driver"). The default asks through the
    // requester (AskFreezeWarning, ring_output.h).
    virtual bool SwitchToWaveDriver();
    // What becomes of a finished play-session recording: 0 delete it, 1 keep it
    // (moved to `name` when the answer sets it), 2 keep it and load it into the
    // arrangement (not available yet: kept). The default keeps it where it is.
    virtual int DecideSessionRecording(const std::string& /*recordedPath*/, std::string& /*name*/) { return 1; }
};

// The installed questions, or the head-less answers.
IPlayQuestionsUi& PlayQuestionsUi();
// Null restores the head-less answers. The caller keeps ownership.
void SetPlayQuestionsUi(IPlayQuestionsUi* ui);
