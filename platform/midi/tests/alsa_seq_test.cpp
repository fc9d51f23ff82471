// The ALSA sequencer through our own ports: where the kernel sequencer is
// missing the test says so and is skipped.
#include <gtest/gtest.h>

#include "platform/midi/alsa_seq.h"
#include "platform/midi/tests/midi_test_support.h"

using namespace plat::midi;
using namespace plat::audio;

// Opens the input first and connects the output to the address it reports, so both messages travel
// through the kernel sequencer and back.
TEST(AlsaSequencer, AMessageSentToOurOwnPortArrivesWhole) {
    if (!SequencerAvailable()) {
        std::unique_ptr<MidiOut> out;
        EXPECT_EQ(OpenSequencerOut("14:0", out), kNoDriver);
        EXPECT_EQ(out, nullptr);
        EXPECT_TRUE(SequencerInputs().empty());
        GTEST_SKIP() << "no ALSA sequencer here (/dev/snd/seq missing or snd-seq not loaded)";
    }
    midi_test::Received received;
    std::unique_ptr<MidiIn> in;
    std::string address;
    // std::ref is needed because std::function would copy the collector, and its mutex makes it
    // uncopyable.
    ASSERT_EQ(OpenSequencerIn("", std::ref(received), in, &address), kOk);
    ASSERT_EQ(in->Start(), kOk);
    std::unique_ptr<MidiOut> out;
    ASSERT_EQ(OpenSequencerOut(address, out), kOk);
    const uint8_t noteOn[] = {0x91, 64, 90};
    const uint8_t sysex[] = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
    ASSERT_EQ(out->Send(noteOn, 3), kOk);
    ASSERT_EQ(out->Send(sysex, sizeof sysex), kOk);
    // A note-on status without its two data bytes is no whole message, so Send has to refuse it.
    ASSERT_EQ(out->Send(&noteOn[0], 1), kInvalidParam);
    // Delivery runs on another thread, so the contents are compared only once two messages are in.
    ASSERT_TRUE(received.WaitFor(2));
    EXPECT_EQ(received.Bytes()[0], std::vector<uint8_t>(noteOn, noteOn + 3));
    EXPECT_EQ(received.Bytes()[1], std::vector<uint8_t>(sysex, sysex + sizeof sysex));
    std::unique_ptr<MidiOut> nowhere;
    EXPECT_EQ(OpenSequencerOut("250:0", nowhere), kNoDriver);
}
