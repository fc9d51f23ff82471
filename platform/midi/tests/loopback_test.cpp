/*
 * Checks the message rules and the in-process port without any MIDI device. The first test runs a
 * table of byte sequences through IsWholeMessage; the second takes one loopback from before Start
 * to after Close, on a virtual clock so that the timestamps are exact. Messages arrive on the
 * input's own thread, so the test waits for them before it stops the port and compares them at the
 * end.
 */
#include <gtest/gtest.h>

#include "platform/base/clock.h"
#include "platform/midi/midi_port.h"
#include "platform/midi/tests/midi_test_support.h"

using namespace plat::midi;
using namespace plat::audio;

TEST(MidiMessages, ShortMessagesAndSysExAreRecognisedWhole) {
    struct Case {
        std::vector<uint8_t> bytes;
        bool whole;
    } cases[] = {
        {{0x90, 60, 100}, true},        // note on
        {{0xC3, 5}, true},              // program change: two bytes
        {{0xD0, 64}, true},             // channel pressure
        {{0xF8}, true},                 // clock
        {{0xF2, 0x10, 0x02}, true},     // song position
        {{0xF1, 0x23}, true},           // time-code quarter frame
        {{0xF0, 0x7E, 0x01, 0xF7}, true},
        {{0x90, 60}, false},            // one data byte short
        {{0x90, 60, 100, 1}, false},    // one too many
        {{0x90, 0x80, 100}, false},     // status byte in the data
        {{0x3C, 0x40}, false},          // running status is not taken
        {{0xF0, 0x7E, 0x01}, false},    // SysEx without its end
        {{0xF0, 0x7E, 0x90, 0xF7}, false},
        {{0xF7}, false},
        {{}, false},
    };
    // The last row has count 0, and data() of an empty vector may be null, so the count has to be
    // judged before any byte is read.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        EXPECT_EQ(IsWholeMessage(c.bytes.data(), c.bytes.size()), c.whole);
    }
}

TEST(MidiLoopback, WhatIsSentArrivesInOrderOnlyWhileStarted) {
    plat::clock::UseVirtual(true);
    midi_test::Received received;
    Loopback port = MakeLoopback(std::ref(received));
    const uint8_t before[] = {0x90, 1, 1};
    ASSERT_EQ(port.out->Send(before, 3), kOk);  // not started: dropped
    ASSERT_EQ(port.in->Start(), kOk);
    const uint8_t noteOn[] = {0x90, 60, 100};
    const uint8_t sysex[] = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
    const uint8_t broken[] = {0x90, 60};
    ASSERT_EQ(port.out->Send(noteOn, 3), kOk);
    // The only clock step between Start and the second accepted message, hence the expected times
    // 0 and 25.
    plat::clock::Advance(25);
    ASSERT_EQ(port.out->Send(sysex, sizeof sysex), kOk);
    EXPECT_EQ(port.out->Send(broken, 2), kInvalidParam);
    ASSERT_TRUE(received.WaitFor(2));
    ASSERT_EQ(port.in->Stop(), kOk);
    // After Stop the output still accepts messages but nothing is delivered; only Close turns Send
    // into kInvalidHandle.
    ASSERT_EQ(port.out->Send(noteOn, 3), kOk);
    port.in->Close();
    EXPECT_EQ(port.out->Send(noteOn, 3), kInvalidHandle);
    plat::clock::UseVirtual(false);

    const auto messages = received.Messages();
    // Exactly two: the sends before Start and after Stop and the refused one leave no trace.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].bytes, std::vector<uint8_t>(noteOn, noteOn + 3));
    EXPECT_EQ(messages[1].bytes, std::vector<uint8_t>(sysex, sysex + sizeof sysex));
    EXPECT_EQ(messages[0].timeMs, 0u);  // from Start, on the program clock
    EXPECT_EQ(messages[1].timeMs, 25u);
}
