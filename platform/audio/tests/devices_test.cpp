#include <gtest/gtest.h>

#include <set>

#include "platform/audio/devices.h"

using namespace plat::audio;

TEST(AudioDevices, GuidsAreStablePerNameAndDistinct) {
    const GUID a = DeviceGuid("hw:CARD=PCH,DEV=0");
    EXPECT_EQ(a, DeviceGuid("hw:CARD=PCH,DEV=0"));
    EXPECT_NE(a, DeviceGuid("hw:CARD=PCH,DEV=1"));
    EXPECT_NE(a, DeviceGuid("hw:CARD=USB,DEV=0"));
    EXPECT_NE(DeviceGuid("default"), NullDeviceGuid());
    // They survive the settings' text form.
    GUID back;
    ASSERT_TRUE(plat::GuidFromString(plat::GuidToString(a), back));
    EXPECT_EQ(back, a);
}

TEST(AudioDevices, ListedDevicesAreFoundByTheirGuidAndAbsentOnesAreNot) {
    const std::vector<OutputDevice> devices = EnumerateOutputDevices();
    std::set<std::string> guids;
    for (const OutputDevice& d : devices) {
        SCOPED_TRACE(d.alsaName);
        EXPECT_TRUE(guids.insert(plat::GuidToString(d.guid)).second);
        EXPECT_FALSE(d.description.empty());
        EXPECT_EQ(FindOutputDevice(d.guid), d.alsaName);
    }
    const GUID unplugged = DeviceGuid("hw:CARD=UnpluggedLongAgo,DEV=0");
    EXPECT_EQ(FindOutputDevice(unplugged), std::nullopt);
    EXPECT_EQ(MakeSinkFor(unplugged), nullptr);
    EXPECT_NE(MakeSinkFor(NullDeviceGuid()), nullptr);
}
