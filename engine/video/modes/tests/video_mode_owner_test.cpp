// The owner stack against fake modes that record every call in order, the
// fallback chains, the answers of an empty stack, and the real chain of this
// system: a monitor asking for the default kind ends on the DIB drawer.

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>

#include "engine/video/modes/tests/mode_test_support.h"
#include "engine/video/modes/video_mode_owner.h"
#include "engine/video/modes/video_mode_settings.h"
#include "engine/video/modes/video_mode_table.h"

namespace owner_test {

using mode_tests::ModeLog;

// One log for all fakes, so that the order of calls across owners and modes can be compared. An
// entry reads like "M1:add 0": the mode, the action and the device id passed in.
std::vector<std::string> g_calls;

// A mode that shows in several windows through devices, recording each call.
class FakeMode final : public IQZVideoMode, public IQzVideoModeOutputDevice {
public:
    // The count starts at one, so whoever creates the mode already holds a reference and must not
    // add another.
    FakeMode(std::string name, int32_t kind, int32_t usage) : name_(std::move(name)), kind_(kind), usage_(usage) {}
    // The class has two interface bases, each with its own address inside the object, so the
    // pointer is cast to the right base before it goes into the untyped `out`. IUnknown is
    // answered with the IQZVideoMode base.
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IQZVideoMode) {
            *out = static_cast<IQZVideoMode*>(this);
        } else if (iid == IID_IQzVideoModeOutputDevice) {
            *out = static_cast<IQzVideoModeOutputDevice*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        // The new count is kept in a local because no member may be read after `delete this`. For
        // the same reason the entry, which needs name_, is logged before the delete.
        const ULONG left = --refs_;
        if (left == 0) {
            g_calls.push_back(name_ + ":destroyed");
            delete this;
        }
        return left;
    }
    HRESULT Initialize(const VideoModeParams*, void*, IQzVideoModeLock*) override { return S_OK; }
    HRESULT Close(uint32_t) override { return S_OK; }
    HRESULT Refresh(uint32_t) override { return S_OK; }
    HRESULT GetInfo(VideoModeInfoQuery*) override { return E_NOTIMPL; }
    // Fills just the fields named in the mask and leaves the rest of the caller's record as it
    // was.
    HRESULT GetParams(VideoModeParams* p) override {
        if (p->mask & VMP_KIND) p->kind = kind_;
        if (p->mask & VMP_USAGE) p->usage = usage_;
        return S_OK;
    }
    HRESULT SetParams(const VideoModeParams*) override { return S_OK; }
    HRESULT GetDeinterlaceModeName(const GUID&, char*, uint32_t) override { return E_NOTIMPL; }
    // The entry is written before the action runs, so an add shows the id the caller came with: a
    // new record logs "add 0" and leaves with id 1.
    HRESULT DoDeviceAction(OutputDeviceRecord* record, int32_t action) override {
        static const char* names[] = {"add", "update", "remove", "get", "activate", "active"};
        // The action is the index into the names; one outside 0 to 5 is logged as its number.
        const std::string what = action >= 0 && action <= 5 ? names[action] : std::to_string(action);
        g_calls.push_back(name_ + ":" + what + " " + std::to_string(record->deviceId.Data1));
        switch (action) {
        case kDeviceAdd:
            // The counter is raised before use, so ids start at 1 and 0 stands for a record that
            // has no device yet. Ids of removed devices are not given out again.
            record->deviceId = GUID{++next_, 0, 0, {}};
            devices_.insert(record->deviceId.Data1);
            return S_OK;
        case kDeviceUpdate:
        case kDeviceGet:
            // Id 0 is not in the set, so a get for a new owner is refused; that is why the
            // expected logs show "get 0" followed by "add 0", but "get 1" followed by "update 1".
            return devices_.count(record->deviceId.Data1) != 0 ? S_OK : E_INVALIDARG;
        case kDeviceRemove:
            return devices_.erase(record->deviceId.Data1) != 0 ? S_OK : E_INVALIDARG;
        default:
            return E_NOTIMPL;
        }
    }

private:
    // Private, so a FakeMode can't live on the stack or be deleted from outside; it ends through
    // Release.
    ~FakeMode() = default;
    std::string name_;
    int32_t kind_, usage_;
    std::atomic<ULONG> refs_{1};
    std::set<uint32_t> devices_;
    uint32_t next_ = 0;
};

// Numbers the names M1, M2 and so on. SetUp sets it back to 0, so the names in the expected logs
// do not depend on earlier tests.
int g_modesMade = 0;

// An owner whose modes are fakes; kinds in `failing` cannot be made.
class FakeOwner final : public CQZVideoModeOwner {
public:
    FakeOwner(std::string name, int32_t kind, int32_t usage = kUsagePlayback)
        : name_(std::move(name)), kind_(kind), usage_(usage) {}
    // Gives back the reference still in the slot. It has to happen here, since mode_ no longer
    // exists when the base class destructor runs.
    ~FakeOwner() override {
        if (mode_ != nullptr) mode_->Release();
        mode_ = nullptr;
    }
    HRESULT GetModeParams(VideoModeParams* p, VideoModeGraphRecord* graph, int32_t kind) override {
        InitVideoModeParams(p);
        // The default kind becomes this owner's own kind; any other kind is passed through.
        p->kind = kind == kVideoModeDefault ? kind_ : kind;
        p->usage = usage_;
        if (graph != nullptr) *graph = VideoModeGraphRecord{};
        return S_OK;
    }
    // Hands out the address of mode_, not its value, so the base class can move a mode into or out
    // of this owner. While the owner is releasing there is no slot to fill.
    IQZVideoMode** GetModeSlot() override { return IsReleasing() ? nullptr : &mode_; }
    int32_t GetOwnerUsage() override { return usage_; }
    // The chain goes from hardware to overlay to VfW and then to none; any other kind goes
    // straight to VfW. With noFallbacks set the first answer is already none.
    int32_t GetFallbackKind(int32_t kind) override {
        if (noFallbacks || kind == kVideoModeVfW) return kVideoModeNone;
        return kind == kVideoModeHardware ? kVideoModeOverlay : kVideoModeVfW;
    }
    // A fake is made only when the slot is empty. An owner that already has a mode, taken over or
    // shared, logs no "try" and goes straight to the base class, which registers its device.
    HRESULT CreateOwnerMode(int32_t kind) override {
        if (mode_ == nullptr) {
            const int32_t k = kind == kVideoModeDefault ? kind_ : kind;
            // Logged before the failure test, so refused kinds appear in the log too. A refusal
            // leaves the slot empty, and the next kind of the chain gets its own try.
            g_calls.push_back("try " + std::to_string(k));
            if (failing.count(k) != 0) return E_FAIL;
            const std::string name = "M" + std::to_string(++g_modesMade);
            g_calls.push_back("make " + name + " for " + name_);
            // The slot takes over the reference the new object starts with.
            mode_ = new FakeMode(name, k, usage_);
        }
        return CQZVideoModeOwner::CreateOwnerMode(kind);
    }
    std::set<int32_t> failing;
    bool noFallbacks = false;

private:
    std::string name_;
    int32_t kind_, usage_;
    IQZVideoMode* mode_ = nullptr;
};

// The owner stack is shared by the whole process, so it must be empty on both sides of a test.
// Owners local to a test body are destroyed before TearDown looks.
class VideoModeOwners : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        g_modesMade = 0;
        ASSERT_TRUE(VideoModeOwnerStack().empty());
    }
    void TearDown() override { EXPECT_TRUE(VideoModeOwnerStack().empty()); }
    // The calls since the last look.
    std::vector<std::string> Calls() { return std::exchange(g_calls, {}); }
    using V = std::vector<std::string>;
};

TEST_F(VideoModeOwners, ModesMoveUpAndDownTheStackInOrder) {
    FakeOwner a("A", kVideoModeVfW), b("B", kVideoModeVfW), c("C", kVideoModeVfW);
    ASSERT_EQ(a.AttachOwner(0), S_OK);
    ASSERT_EQ(a.CreateModeWithFallback(kVideoModeDefault, nullptr, false), S_OK);
    // The default kind resolves to A's own, 0. The get with id 0 is refused, so the device is
    // added and receives id 1.
    EXPECT_EQ(Calls(), (V{"try 0", "make M1 for A", "M1:get 0", "M1:add 0"}));
    IQZVideoMode* first = a.Mode();

    // B wants the same kind and usage: it takes A's mode, nothing is made.
    ASSERT_EQ(b.AttachOwner(0), S_OK);
    EXPECT_EQ(b.Mode(), first);
    EXPECT_EQ(a.Mode(), nullptr);
    EXPECT_EQ(b.DeviceId().Data1, 1u);  // B shows in A's device
    EXPECT_TRUE(Calls().empty());

    // B goes: A takes the mode back and updates its device.
    ASSERT_EQ(b.DetachOwner(0), S_OK);
    EXPECT_EQ(a.Mode(), first);
    // A comes back with device id 1, which the mode still knows, so the device is updated and not
    // added again.
    EXPECT_EQ(Calls(), (V{"M1:get 1", "M1:update 1"}));

    // C asks for a new mode: A releases its own first.
    ASSERT_EQ(c.AttachOwner(1), S_OK);
    // The mode is destroyed during the attach, before C has made anything, so two modes do not
    // exist side by side.
    EXPECT_EQ(Calls(), (V{"M1:destroyed"}));
    ASSERT_EQ(c.CreateModeWithFallback(kVideoModeDefault, nullptr, false), S_OK);
    IQZVideoMode* current = nullptr;
    // The caller gets a reference of its own. Without the Release below, M2 would outlive its last
    // owner and the "M2:destroyed" entry at the end would be missing.
    ASSERT_EQ(GetCurrentVideoMode(&current), S_OK);
    EXPECT_EQ(current, c.Mode());
    current->Release();
    Calls();

    // Detaching an owner twice: the second time it is not on the stack.
    ASSERT_EQ(c.DetachOwner(0), S_OK);
    EXPECT_EQ(c.DetachOwner(0), E_FAIL);
    EXPECT_NE(a.Mode(), nullptr);
    // The last owner leaves with its mode.
    Calls();
    // The result 1 is S_FALSE, still a success code; it sets the last owner's leaving apart from
    // the S_OK of the earlier detaches. The mode destroyed is M2, so A had taken over C's mode.
    EXPECT_EQ(a.DetachOwner(0), 1);
    EXPECT_EQ(Calls(), (V{"M2:destroyed"}));
    EXPECT_EQ(GetCurrentVideoMode(&current), E_FAIL);
}

TEST_F(VideoModeOwners, SharedOwnersKeepOneModeAndLeaveByTheirDevice) {
    FakeOwner a("A", kVideoModeVfW), b("B", kVideoModeVfW);
    ASSERT_EQ(a.AttachOwner(2 | 4), S_OK);  // shared, master
    ASSERT_EQ(a.CreateModeWithFallback(kVideoModeVfW, nullptr, false), S_OK);
    ASSERT_EQ(b.AttachOwner(2), S_OK);  // shared
    ASSERT_EQ(b.CreateModeWithFallback(kVideoModeVfW, nullptr, false), S_OK);
    // A makes M1 and adds device 1. B finds the shared mode, so there is no second "try"; its get
    // with id 0 is refused and it adds device 2. The last two calls are the master updating device
    // 1.
    EXPECT_EQ(Calls(), (V{"try 0", "make M1 for A", "M1:get 0", "M1:add 0", "M1:get 0", "M1:add 0", "M1:get 1",
                          "M1:update 1"}));
    EXPECT_EQ(a.Mode(), b.Mode());
    EXPECT_EQ(a.DeviceId().Data1, 1u);
    EXPECT_EQ(b.DeviceId().Data1, 2u);
    // A is still the active owner although B was attached after it.
    EXPECT_EQ(GetActiveVideoModeOwner(), &a);

    // B leaves: its device goes, the master updates its own, the mode survives.
    ASSERT_EQ(b.DetachOwner(0), S_OK);
    EXPECT_EQ(Calls(), (V{"M1:remove 2", "M1:get 1", "M1:update 1"}));
    EXPECT_NE(a.Mode(), nullptr);
    EXPECT_EQ(b.Mode(), nullptr);
    EXPECT_EQ(a.DetachOwner(0), 1);
    EXPECT_EQ(Calls(), (V{"M1:destroyed"}));
}

TEST_F(VideoModeOwners, FallbackChainsEndOnTheDrawerOrOnNothing) {
    struct Case {
        int32_t asked;
        bool preferHardware;
        std::set<int32_t> failing;
        bool noFallbacks;
        V tries;
        int32_t outKind;
    };
    // Kind 0 is VfW, 4 the overlay and 6 the hardware. In the first row 4 fails, the preferred
    // hardware 6 is tried next, its fallback is 4 again, and then comes 0. Without the preference
    // 4 goes straight to 0. In the third row the hardware is itself the kind asked for, so it is
    // tried once.
    const Case cases[] = {
        // A monitor asking for the overlay with the hardware preferred.
        {kVideoModeOverlay, true, {0, 3, 4, 5, 6}, false, {"try 4", "try 6", "try 4", "try 0"}, kVideoModeNone},
        {kVideoModeOverlay, false, {0, 3, 4, 5, 6}, false, {"try 4", "try 0"}, kVideoModeNone},
        // The default kind of this system: the hardware and the overlay fail, the drawer is made.
        {kVideoModeHardware, true, {3, 4, 6}, false, {"try 6", "try 4", "try 0"}, kVideoModeVfW},
        // A first fallback that is already none.
        {kVideoModeVfW, false, {0}, true, {"try 0"}, kVideoModeNone},
    };
    for (const Case& c : cases) {
        ModeLog log;
        FakeOwner owner("A", c.asked);
        owner.failing = c.failing;
        owner.noFallbacks = c.noFallbacks;
        owner.AttachOwner(0);
        // 99 is not an expected result, so a call that leaves the out value unwritten shows up,
        // also when the whole chain fails.
        int32_t out = 99;
        const HRESULT hr = owner.CreateModeWithFallback(c.asked, &out, c.preferHardware);
        V tries;
        // Keeps the entries that start with "try"; the calls for making modes and devices are not
        // part of this comparison.
        for (const std::string& call : Calls())
            if (call.rfind("try", 0) == 0) tries.push_back(call);
        EXPECT_EQ(tries, c.tries) << c.asked;
        EXPECT_EQ(out, c.outKind);
        EXPECT_EQ(SUCCEEDED(hr), c.outKind != kVideoModeNone);
        EXPECT_EQ(log.Count("ERROR: Cannot create any video mode!"), c.outKind == kVideoModeNone ? 1 : 0);
        if (c.outKind == kVideoModeVfW) {
            EXPECT_EQ(log.Count("Creating video mode D3dDraw  failed! Set VfW"), 1);
        }
        // The owner leaves the stack before the next case begins, and the entries its leaving
        // causes are dropped.
        owner.DetachOwner(0);
        Calls();
    }
}

TEST_F(VideoModeOwners, AnEmptyStackAnswersNoMode) {
    // Starts as a non-null value that is not a real object, to show that the failing call sets the
    // pointer to null. It is not dereferenced.
    IQZVideoMode* mode = reinterpret_cast<IQZVideoMode*>(1);
    EXPECT_EQ(GetCurrentVideoMode(&mode), E_FAIL);
    EXPECT_EQ(mode, nullptr);
    EXPECT_EQ(GetCurrentVideoMode(nullptr), E_POINTER);
    EXPECT_EQ(SetCurrentVideoModeKind(kVideoModeVfW), E_FAIL);
    EXPECT_EQ(ReleaseCurrentVideoMode(), E_FAIL);
    EXPECT_EQ(SetVideoOptiModeFallback(kVideoModeVfW, true, __FILE__, __LINE__), E_FAIL);
    // "No mode" reads as kind 4: a caller that means an overlay asks whether kind 4 exists.
    EXPECT_EQ(GetCurrentVideoModeKind(), kVideoModeOverlay);
    EXPECT_FALSE(IsVideoModeAvailable(kVideoModeOverlay));
    EXPECT_EQ(GetCurrentVideoModeWindow(), nullptr);
    EXPECT_FALSE(HasHardwareMixerVideoMode());
    EXPECT_EQ(GetActiveVideoModeOwner(), nullptr);
    EXPECT_EQ(GetPrimaryVideoModeOwner(), nullptr);
    EXPECT_FALSE(IsVideoModeOwnerActive(nullptr));
    EXPECT_FALSE(HasPublishedVideoMode());
}

TEST_F(VideoModeOwners, AFallbackForAKindThatIsNotActiveChangesNothing) {
    ModeLog log;
    FakeOwner owner("A", kVideoModeVfW);
    owner.AttachOwner(0);
    owner.CreateModeWithFallback(kVideoModeVfW, nullptr, false);
    IQZVideoMode* before = owner.Mode();
    Calls();
    // Asks for kind 4 while the active mode is kind 0. The answer is 1, a success code other than
    // S_OK, and the mode sees no call at all, not even for its device. The file and line passed in
    // appear in the log as "caller.cpp(7)".
    EXPECT_EQ(SetVideoOptiModeFallback(kVideoModeOverlay, false, "caller.cpp", 7), 1);
    EXPECT_EQ(owner.Mode(), before);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(log.Count("caller.cpp(7): Called SetVideoOptiModeFallback"), 1);
    EXPECT_EQ(log.Count("no need to set the fallback for 4, because the active video mode is 0"), 1);
    owner.DetachOwner(0);
}

// ---------------------------------------------------------------------------
// The real factory on this system

class VideoModeFallbackHere : public ::testing::Test {
protected:
    void SetUp() override {
        // The test below counts the absence messages from zero, so it starts from a reset state
        // and not from what earlier tests in the process left behind.
        ResetVideoModeRunState();
        VideoModeSettingsValues().clear();
        kept_ = GetDefaultVideoModeKind();
        // With the hardware as the default the chain starts at its top, passes the overlay and
        // reaches the drawer; with VfW as the default no fallback would be needed.
        SetDefaultVideoModeKind(kVideoModeHardware);
    }
    void TearDown() override {
        SetDefaultVideoModeKind(kept_);
        VideoModeSettingsValues().clear();
    }
    int32_t kept_ = 0;
};

TEST_F(VideoModeFallbackHere, MonitorsAskingForTheDefaultEndOnTheDrawerAndTheAbsenceIsLoggedOnce) {
    ModeLog log;
    mode_tests::TestWindow first(160, 120), second(160, 120);
    {
        // The owners live in an inner block so that both are gone before the log is counted.
        // Locals are destroyed in reverse order: `two` leaves first, `one` gets a mode again
        // through a third run of the chain, and then `one` leaves too.
        CQZWindowVideoModeOwner one(first.hwnd(), RECT{0, 0, 160, 120});
        ASSERT_EQ(one.AttachOwner(0), S_OK);
        int32_t made = 99;
        ASSERT_EQ(one.CreateModeWithFallback(kVideoModeDefault, &made, true), S_OK);
        EXPECT_EQ(made, kVideoModeVfW);
        EXPECT_EQ(GetCurrentVideoModeKind(), kVideoModeVfW);
        EXPECT_EQ(GetCurrentVideoModeWindow(), first.hwnd());
        EXPECT_FALSE(HasHardwareMixerVideoMode());
        EXPECT_TRUE(HasPublishedVideoMode());

        CQZWindowVideoModeOwner two(second.hwnd(), RECT{0, 0, 160, 120});
        ASSERT_EQ(two.AttachOwner(0), S_OK);
        ASSERT_EQ(two.CreateModeWithFallback(kVideoModeDefault, &made, true), S_OK);
        EXPECT_EQ(made, kVideoModeVfW);
        EXPECT_EQ(one.Mode(), nullptr);  // one unshared owner holds a mode at a time
        // The current window follows the owner attached last.
        EXPECT_EQ(GetCurrentVideoModeWindow(), second.hwnd());
    }
    EXPECT_TRUE(VideoModeOwnerStack().empty());
    EXPECT_FALSE(HasPublishedVideoMode());
    // Three runs of the chain meet the missing mixer, yet its absence is logged a single time; the
    // same holds for the overlay.
    EXPECT_EQ(log.Count("Qz3d_HardwareMixer.dll is not available"), 1);
    EXPECT_EQ(log.Count("Overlay Mixer is not available"), 1);
    // The fallback line is the chain's own: once for each monitor, and once
    // more when the first monitor makes its mode again after the second left.
    EXPECT_EQ(log.Count("WARNING! Creating video mode D3dDraw  failed! Set VfW as fallback."), 3);
    // 1 + 1 + 3 = 5, so nothing else was logged, neither by making the modes nor by the owners
    // leaving.
    EXPECT_EQ(log.Lines().size(), 5u);
}

}  // namespace owner_test
