/*
 * Checks that output devices are identified by a GUID derived from their ALSA name, that lookup by
 * GUID finds listed devices and not absent ones, and that OutputChooser replaces an absent device
 * with the null one. The names used for absent devices are made up, so the tests need no
 * particular sound card. The last test covers the refused screen-saver request.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/audio/devices.h"
#include "platform/audio/screen_saver.h"

using namespace plat::audio;

TEST(AudioDevices, GuidsAreStablePerNameAndDistinct) {
    const GUID a = DeviceGuid("hw:CARD=PCH,DEV=0");
    EXPECT_EQ(a, DeviceGuid("hw:CARD=PCH,DEV=0"));
    EXPECT_NE(a, DeviceGuid("hw:CARD=PCH,DEV=1"));
    EXPECT_NE(a, DeviceGuid("hw:CARD=USB,DEV=0"));
    EXPECT_NE(DeviceGuid("default"), NullDeviceGuid());
    // They survive the settings' text form.
    GUID back;
    // A GUID saved as text must parse back to the same value, or a stored choice would no longer
    // match its device.
    ASSERT_TRUE(plat::GuidFromString(plat::GuidToString(a), back));
    EXPECT_EQ(back, a);
}

TEST(AudioDevices, ListedDevicesAreFoundByTheirGuidAndAbsentOnesAreNot) {
    const std::vector<OutputDevice> devices = EnumerateOutputDevices();
    std::set<std::string> guids;
    for (const OutputDevice& d : devices) {
        SCOPED_TRACE(d.alsaName);
        // The insert fails on a repeat, so two listed devices sharing a GUID are caught here.
        EXPECT_TRUE(guids.insert(plat::GuidToString(d.guid)).second);
        EXPECT_FALSE(d.description.empty());
        EXPECT_EQ(FindOutputDevice(d.guid), d.alsaName);
    }
    const GUID unplugged = DeviceGuid("hw:CARD=UnpluggedLongAgo,DEV=0");
    EXPECT_EQ(FindOutputDevice(unplugged), std::nullopt);
    // MakeSinkFor itself does not fall back: an absent device gives null, and the substitution is
    // left to OutputChooser.
    EXPECT_EQ(MakeSinkFor(unplugged), nullptr);
    EXPECT_NE(MakeSinkFor(NullDeviceGuid()), nullptr);
}

TEST(AudioDevices, AnAbsentDeviceFallsBackToTheNullDeviceAndSaysSoOnce) {
    const GUID unplugged = DeviceGuid("hw:CARD=GoneToo,DEV=3");
    OutputChooser chooser;
    OutputChoice first = chooser.Choose(unplugged);
    ASSERT_NE(first.sink, nullptr);
    EXPECT_TRUE(first.isNull);
    // The same chooser is asked again: it still supplies a sink, but the notice is given the first
    // time only.
    OutputChoice second = chooser.Choose(unplugged);
    ASSERT_NE(second.sink, nullptr);
    EXPECT_TRUE(second.notice.empty());
    EXPECT_NE(first.notice.find("not present"), std::string::npos);
    EXPECT_EQ(first.sink->Open(MakeFormat(44100, 2, 16), {}), kOk);
    first.sink->Close();

    // Asking for the null device outright is no fallback, so even a fresh chooser gives no notice.
    OutputChoice chosenNull = OutputChooser().Choose(NullDeviceGuid());
    EXPECT_TRUE(chosenNull.isNull);
    EXPECT_TRUE(chosenNull.notice.empty());
}

TEST(ScreenSaver, AnInhibitThatIsNotAvailableSaysSoAndHoldsNothing) {
    ScreenSaverInhibit inhibit;
    EXPECT_FALSE(inhibit.Request("Playing"));
    EXPECT_FALSE(inhibit.Active());
    EXPECT_NE(inhibit.WhyNot(), "");
    inhibit.Release();
}
