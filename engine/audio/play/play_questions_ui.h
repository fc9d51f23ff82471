#pragma once
// The questions the play units put to the user. Without a user interface the
// head-less answers keep the settings as they are: the output is not forced to
// 16 bits, and the overload warning goes to the requester, whose default
// button (Cancel) keeps the ring output.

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
};

// The installed questions, or the head-less answers.
IPlayQuestionsUi& PlayQuestionsUi();
// Null restores the head-less answers. The caller keeps ownership.
void SetPlayQuestionsUi(IPlayQuestionsUi* ui);
