// MIDI ports: short messages and SysEx in and out. An input port calls its
// callback on its own delivery thread with a timestamp in milliseconds since
// Start. Ports come from the ALSA sequencer, or from an in-process loopback
// that tests and machines without MIDI use.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_result.h"

namespace plat::midi {

struct MidiMessage {
    DWORD timeMs = 0;            // since the input's Start
    std::vector<uint8_t> bytes;  // one short message (1 to 3 bytes) or a whole SysEx (F0 ... F7)
};

class MidiOut {
public:
    virtual ~MidiOut() = default;
    // One short message or one whole SysEx; kInvalidParam for anything else.
    virtual MMRESULT Send(const uint8_t* bytes, size_t count) = 0;
    virtual void Close() = 0;
};

class MidiIn {
public:
    using Callback = std::function<void(const MidiMessage&)>;
    virtual ~MidiIn() = default;
    // Messages arrive only between Start and Stop.
    virtual MMRESULT Start() = 0;
    virtual MMRESULT Stop() = 0;
    virtual void Close() = 0;
};

// The length of a short message from its status byte (0 for SysEx and for a
// data byte without status).
size_t ShortMessageLength(uint8_t status);
// Whether bytes are exactly one short message or one SysEx.
bool IsWholeMessage(const uint8_t* bytes, size_t count);

// An in-process port: what its output sends, its input delivers, in order,
// on the input's delivery thread. Every call makes a new, separate loopback.
struct Loopback {
    std::unique_ptr<MidiOut> out;
    std::unique_ptr<MidiIn> in;
};
Loopback MakeLoopback(MidiIn::Callback callback);

}  // namespace plat::midi
