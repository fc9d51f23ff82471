// MIDI ports of the ALSA sequencer. Where the sequencer is missing (no
// /dev/snd/seq, as on a server) the lists are empty and opening answers
// kNoDriver.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/midi/midi_port.h"

namespace plat::midi {

struct SeqPort {
    std::string address;  // "client:port", as the sequencer numbers it
    std::string name;     // "client name: port name", for the device list
};

bool SequencerAvailable();
// Ports that we can read from (inputs) or send to (outputs); ours excluded.
std::vector<SeqPort> SequencerInputs();
std::vector<SeqPort> SequencerOutputs();

// Sends to the port at address, through a port of our own. kNoDriver when the
// sequencer or the port is absent.
MMRESULT OpenSequencerOut(const std::string& address, std::unique_ptr<MidiOut>& out);
// Receives from the port at address; an empty address makes only our own
// port, which others may send to (its address in *ownAddress).
MMRESULT OpenSequencerIn(const std::string& address, MidiIn::Callback callback, std::unique_ptr<MidiIn>& in,
                         std::string* ownAddress = nullptr);

}  // namespace plat::midi
