// The graph-based playback modes (overlay mixer, VMR9) and the mode of
// several output devices against an in-process fake graph: filters made
// through the class table, connections through installed fake connections,
// a source filter that takes the frames (and can refuse one), a VMR9
// renderer with scripted de-interlace modes. No graph of the platform
// pretends to have these filters; only this test registers them.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/video/frames/video_frame.h"
#include "engine/video/frames/video_frame_format.h"
#include "engine/video/modes/device_video_mode.h"
#include "engine/video/modes/dshow_playback_modes.h"
#include "engine/video/modes/video_mode_table.h"
#include "engine/video/modes/video_mode_trace.h"
#include "platform/com/class_table.h"
#include "platform/com/com_ptr.h"

namespace graph_modes_test {

// What the fake graph saw, in order, and how its parts answer.
struct Script {
    // The fakes append to this one log, and the tests compare whole strings from it, so the
    // wording in a fake and in the expectations has to change together.
    std::vector<std::string> calls;
    std::vector<GUID> sourceTakes{MEDIASUBTYPE_YUY2, MEDIASUBTYPE_YV12};  // the media types a source accepts
    int failSends = 0;                                                   // SendFrame refusals to come
    std::vector<GUID> vmr9Modes;                                         // the renderer's de-interlace modes
    // Reported for whichever listed mode is asked about. The default 16 is a single bit and gets a
    // name from the mode; a test sets 16 | 32 = 48 to get a technique without one.
    uint32_t technique = 16;
    std::vector<std::string> traces;
};
// Global because the class table makes graph and filters through plain functions, which leave no
// way to hand a script to the new object.
Script g_script;

// Turns a class id into the role string that decides a FakeFilter's interfaces and that appears in
// the "connect" lines. An id not listed gives "?", a role that answers nothing beyond IUnknown.
std::string Name(const CLSID& clsid) {
    if (clsid == CLSID_VideoRenderer) return "renderer";
    if (clsid == CLSID_OverlayMixer) return "mixer";
    if (clsid == CLSID_VMR9Connector) return "connector";
    if (clsid == CLSID_JXVideoSource) return "source";
    if (clsid == CLSID_VideoMixingRenderer9) return "vmr9";
    return "?";
}

class FakeGraph final : public IQzFilterGraph {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override {
        *out = nullptr;
        // The out pointer was cleared just before, so a refused interface leaves the caller with
        // null and the count unchanged.
        if (iid != IID_IUnknown && iid != IID_IQzFilterGraph) return E_NOINTERFACE;
        *out = static_cast<IQzFilterGraph*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        // The count is kept in a local because the object may be deleted before the return, and
        // its member could not be read then.
        const ULONG left = --refs_;
        if (left == 0) {
            // Logged as the last reference goes, so a test can tell that a mode really let go of
            // its graph and did not just stop using it.
            g_script.calls.push_back("graph gone");
            delete this;
        }
        return left;
    }
    // Only the name is logged. The graph takes no reference on the filter, so the filter's
    // lifetime rests with whoever made it.
    HRESULT AddFilter(IUnknown*, const char* name) override {
        g_script.calls.push_back(std::string("add ") + name);
        return S_OK;
    }
    HRESULT RemoveFilter(IUnknown*) override { return S_OK; }
    HRESULT Run() override {
        g_script.calls.push_back("run");
        return S_OK;
    }
    HRESULT Stop() override { return S_OK; }
    // Answers running whether or not Run was called, so the "run" entry in the log, not this
    // state, is the proof that a mode started its graph.
    HRESULT GetState(uint32_t, int32_t* state) override {
        *state = kGraphRunning;
        return S_OK;
    }

private:
    // Private, so the object can go only through Release. The count starts at 1 for the creator,
    // which MakeGraph gives back after its query.
    ~FakeGraph() = default;
    std::atomic<ULONG> refs_{1};
};

// One filter class for every role; the role decides which faces it answers.
class FakeFilter final : public IJXVideoSource2, public IQzConnectorControl, public IVMRDeinterlaceControl9 {
public:
    explicit FakeFilter(const CLSID& clsid) : role(Name(clsid)) {}
    HRESULT QueryInterface(REFIID iid, void** out) override {
        *out = nullptr;
        // Each role hands out the same base for IUnknown. Role() depends on this: it reads the
        // pointer back as IJXVideoSource2 and casts it down to FakeFilter, so another base here
        // would break that cast.
        if (iid == IID_IUnknown)
            *out = static_cast<IJXVideoSource2*>(this);
        else if (iid == IID_IJXVideoSource2 && role == "source")
            *out = static_cast<IJXVideoSource2*>(this);
        else if (iid == IID_IQzConnectorControl && role == "connector")
            *out = static_cast<IQzConnectorControl*>(this);
        else if (iid == IID_IVMRDeinterlaceControl9 && role == "vmr9")
            *out = static_cast<IVMRDeinterlaceControl9*>(this);
        else
            return E_NOINTERFACE;
        // Reached only when an interface was chosen; the refusal above returns first and adds no
        // reference.
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    // The source's and the connector's faces.
    HRESULT SetPitch(int32_t) override { return S_OK; }
    // Logged before the refusal is decided, so a frame that is turned down still leaves a line
    // such as "send 1 to source 7".
    HRESULT SendFrame(IQZVideoFrame*, uint32_t flags) override {
        g_script.calls.push_back("send " + std::to_string(flags) + " to source " + std::to_string(number));
        // Counts down by one for each refusal: with failSends at 1 the next frame fails and the
        // one after it is taken.
        if (g_script.failSends > 0) {
            --g_script.failSends;
            return E_FAIL;
        }
        return S_OK;
    }
    // A null format is accepted. Otherwise only the subtype is looked up in the script, so size
    // and aspect ratio never make this fake refuse a connection.
    HRESULT SetMediaType(const VideoFrameFormat* format) override {
        if (format == nullptr) return S_OK;
        const auto& ok = g_script.sourceTakes;
        return std::find(ok.begin(), ok.end(), format->subtype) != ok.end() ? S_OK : E_FAIL;
    }
    HRESULT SetPitch(int32_t, int32_t) override { return S_OK; }
    // The VMR9 renderer's face.
    HRESULT GetNumberOfDeinterlaceModes(const VMR9VideoDescription*, uint32_t* count, GUID* modes) override {
        // Two-step query: without an array the caller learns the count, with one it gets the
        // modes.
        if (modes == nullptr) {
            *count = static_cast<uint32_t>(g_script.vmr9Modes.size());
            return S_OK;
        }
        // Copies no more than the caller's count, so a short array is not overrun: with room for 1
        // and two scripted modes, one is copied. The count itself is left as it was.
        std::copy_n(g_script.vmr9Modes.begin(), std::min<size_t>(*count, g_script.vmr9Modes.size()), modes);
        return S_OK;
    }
    HRESULT GetDeinterlaceModeCaps(const GUID& mode, const VMR9VideoDescription*, VMR9DeinterlaceCaps* caps) override {
        const auto& m = g_script.vmr9Modes;
        // A mode must be in the script at the moment of the call; an id remembered from an earlier
        // script is refused.
        if (std::find(m.begin(), m.end(), mode) == m.end()) return E_INVALIDARG;
        caps->technique = g_script.technique;
        return S_OK;
    }
    // Stores nothing. The log line is what lets a test check that a renderer without modes gets no
    // mode set.
    HRESULT SetDeinterlaceMode(uint32_t, const GUID&) override {
        g_script.calls.push_back("deinterlace mode set");
        return S_OK;
    }

    const std::string role;
    // Numbers run on over filters of every role and are not reset between tests. Tests therefore
    // compare two numbers with each other or match only the text before the number, and expect no
    // fixed value.
    int number = ++s_made;
    static inline int s_made = 0;

private:
    ~FakeFilter() = default;
    std::atomic<ULONG> refs_{1};
};

// The creator's signature has no place for a class id, so the id is a template argument and each
// registered class gets a function of its own.
template <const CLSID& kClass>
HRESULT MakeFilter(IUnknown*, REFIID iid, void** out) {
    auto* filter = new FakeFilter(kClass);
    const HRESULT hr = filter->QueryInterface(iid, out);
    // Gives back the creator's reference. After a good query the count goes from 2 to 1 and the
    // caller owns the filter; after a refused one it goes from 1 to 0 and the filter is deleted.
    filter->Release();
    return hr;
}
// Same reference handling as MakeFilter, with one visible difference: a refused interface also
// writes "graph gone" to the log.
HRESULT MakeGraph(IUnknown*, REFIID iid, void** out) {
    auto* graph = new FakeGraph();
    const HRESULT hr = graph->QueryInterface(iid, out);
    graph->Release();
    return hr;
}

// Accepts any interface pointer of a FakeFilter, since the query for IUnknown leads back to one
// known base. An object of another class must not be passed: the cast down to FakeFilter is not
// checked.
std::string Role(IUnknown* f) {
    IJXVideoSource2* face = nullptr;
    if (f == nullptr || FAILED(f->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&face)))) return "?";
    const std::string role = static_cast<FakeFilter*>(face)->role;
    face->Release();
    return role;
}

class FakeConnections final : public IQzGraphConnections {
public:
    HRESULT ConnectFilterPair(IQzFilterGraph*, IUnknown* from, IUnknown* to) override {
        g_script.calls.push_back("connect " + Role(from) + " > " + Role(to));
        // The raw pointers are the key and hold no reference. A later question about the pair must
        // use the very pointers it was connected with.
        pairs.emplace_back(from, to);
        return S_OK;
    }
    // Direction counts: a pair stored as source to mixer is not found when asked as mixer to
    // source.
    bool AreFiltersConnected(IUnknown* from, IUnknown* to) override {
        return std::find(pairs.begin(), pairs.end(), std::make_pair(from, to)) != pairs.end();
    }
    HRESULT DisconnectFilterPins(IUnknown* filter) override {
        // Drops each pair the filter takes part in, on either side. Disconnecting the mixer from
        // source > mixer > renderer removes both pairs. Nothing is logged, so tests see a
        // reconnection by its new "connect" line.
        pairs.erase(std::remove_if(pairs.begin(), pairs.end(),
                                   [&](const auto& p) { return p.first == filter || p.second == filter; }),
                    pairs.end());
        return S_OK;
    }
    std::vector<std::pair<IUnknown*, IUnknown*>> pairs;
};

// Lives on a test's stack, so its reference counts are constants and nothing deletes it. The test
// has to release the mode before the object goes out of scope.
class Repaints final : public IQzPlaybackVideoModeCallback {
public:
    HRESULT QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT RequestRepaint(IUnknown*) override {
        ++count;
        return S_OK;
    }
    int count = 0;
};

// Compares the whole entry and ignores its position, so it proves that a call happened but not
// when. Tests that need "since this point" clear the log first.
bool Called(const std::string& what) {
    return std::find(g_script.calls.begin(), g_script.calls.end(), what) != g_script.calls.end();
}

class GraphModes : public ::testing::Test {
protected:
    void SetUp() override {
        g_script = Script{};
        // Results the graph modes keep beyond a single object would otherwise carry one test's
        // script over into the next.
        ResetGraphModeCaches();
        // A failed assertion ends SetUp and skips the test body, but TearDown still runs, so
        // classes registered up to then are revoked.
        ASSERT_TRUE(plat::RegisterComClass(CLSID_FilterGraph, &MakeGraph));
        ASSERT_TRUE(plat::RegisterComClass(CLSID_VideoRenderer, &MakeFilter<CLSID_VideoRenderer>));
        ASSERT_TRUE(plat::RegisterComClass(CLSID_OverlayMixer, &MakeFilter<CLSID_OverlayMixer>));
        ASSERT_TRUE(plat::RegisterComClass(CLSID_VMR9Connector, &MakeFilter<CLSID_VMR9Connector>));
        ASSERT_TRUE(plat::RegisterComClass(CLSID_JXVideoSource, &MakeFilter<CLSID_JXVideoSource>));
        ASSERT_TRUE(plat::RegisterComClass(CLSID_VideoMixingRenderer9, &MakeFilter<CLSID_VideoMixingRenderer9>));
        // The modes get a pointer to a member of the fixture, which is why TearDown must withdraw
        // it before the fixture is destroyed.
        SetGraphConnections(&connections);
        SetVideoModeTraceSink([](const std::string& line) { g_script.traces.push_back(line); });
    }
    void TearDown() override {
        SetVideoModeTraceSink(nullptr);
        SetGraphConnections(nullptr);
        for (const CLSID* c : {&CLSID_FilterGraph, &CLSID_VideoRenderer, &CLSID_OverlayMixer, &CLSID_VMR9Connector,
                               &CLSID_JXVideoSource, &CLSID_VideoMixingRenderer9})
            plat::RevokeComClass(*c);
        ResetGraphModeCaches();
        DestroyVideoModeHelperWindow();
    }
    // Looks for a part of a line, unlike Called, because a trace line may carry more text around
    // the words that matter.
    static bool Traced(const std::string& part) {
        for (const auto& line : g_script.traces)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    // A frame of the mode's own format.
    static plat::ComPtr<IQZVideoFrame> FrameFor(IQzPlaybackVideoMode* mode) {
        // Asking the mode first makes the frame match whatever size and subtype it currently works
        // with. Adopt takes over the reference CreateVideoFrame returned, so the caller has
        // nothing to release.
        VideoFrameFormat f{};
        EXPECT_EQ(mode->GetFrameFormat(&f), S_OK);
        return plat::ComPtr<IQZVideoFrame>::Adopt(CreateVideoFrame(&f, 0, kVideoMemType, __FILE__, __LINE__));
    }
    template <class Mode>
    static Mode* Initialised(int32_t graphKind = kGraphKindPlayback) {
        auto* mode = new Mode();
        VideoModeParams p{};
        // The defaults also fill the mask, so a test has to replace nothing but the graph kind to
        // get a valid record.
        mode->InitDefaultParams(&p);
        p.graphKind = graphKind;
        EXPECT_EQ(mode->Initialize(&p, nullptr, nullptr), S_OK);
        return mode;
    }

    FakeConnections connections;
};

TEST_F(GraphModes, OverlayPlaybackConnectsRunsAndTakesFrames) {
    auto* mode = Initialised<CQzDShowOverlayVideoMode>();
    EXPECT_TRUE(Called("add Video Renderer"));
    EXPECT_TRUE(Called("add Overlay Mixer"));
    EXPECT_TRUE(Called("add JXVideoSourceFilter"));
    // Initialize has added the filters but connected nothing; the mode becomes ready only through
    // PrepareConnection.
    EXPECT_FALSE(mode->IsReady());
    ASSERT_EQ(mode->PrepareConnection(1), S_OK);
    EXPECT_TRUE(Called("connect mixer > renderer"));
    EXPECT_TRUE(Called("connect source > mixer"));
    EXPECT_TRUE(Called("run"));
    EXPECT_TRUE(mode->IsReady());

    auto frame = FrameFor(mode);
    ASSERT_TRUE(frame);
    EXPECT_EQ(mode->PaintFrame(frame.Get(), 0), S_OK);
    // Searching backwards from position 0 is a "starts with" test, needed because the source's
    // number varies. Exactly one frame must arrive, and with flags 1 although PaintFrame was given
    // 0.
    EXPECT_EQ(std::count_if(g_script.calls.begin(), g_script.calls.end(),
                            [](const std::string& c) { return c.rfind("send 1 to source", 0) == 0; }),
              1);
    mode->Release();
    EXPECT_TRUE(Called("graph gone"));
}

TEST_F(GraphModes, AFailedSendReconnectsAtTheNextFormatChange) {
    auto* mode = Initialised<CQzDShowOverlayVideoMode>();
    ASSERT_EQ(mode->PrepareConnection(1), S_OK);
    auto frame = FrameFor(mode);
    VideoFrameFormat same{};
    mode->GetFrameFormat(&same);

    // One refusal is enough: the error must come back from PaintFrame and stay remembered in
    // SendFailed until a reconnection.
    g_script.failSends = 1;
    EXPECT_EQ(mode->PaintFrame(frame.Get(), 0), E_FAIL);
    EXPECT_TRUE(mode->SendFailed());
    EXPECT_TRUE(Traced("SendVideoFrame failed"));
    // Not retried at once: without flag 0 an unchanged format changes nothing.
    EXPECT_EQ(mode->SetRenderDescription(&same, 0), S_OK);
    EXPECT_TRUE(mode->SendFailed());

    // PrepareConnection already logged the same "connect" line; clearing the log makes the check
    // below prove a new connection.
    g_script.calls.clear();
    // The result is 1, a success code other than S_OK. A caller testing with SUCCEEDED cannot tell
    // a reconnection from "nothing changed"; it has to compare the value.
    EXPECT_EQ(mode->SetRenderDescription(&same, 1), 1);
    EXPECT_FALSE(mode->SendFailed());
    EXPECT_TRUE(Traced("reconnecting filters"));
    EXPECT_TRUE(Called("connect source > mixer"));
    EXPECT_TRUE(mode->IsReady());
    // The single scripted refusal is used up, so the frame refused before now gets through the new
    // connection.
    EXPECT_EQ(mode->PaintFrame(frame.Get(), 0), S_OK);

    // A new aspect for a mode that keeps its aspect: refused without flag 0.
    VideoModeParams fixed{};
    fixed.size = sizeof fixed;
    // The mask names the fields that count, so this sets the properties and leaves the rest of the
    // zeroed record out of it.
    fixed.mask = VMP_PROPERTIES;
    fixed.properties = kVideoPropertyAspectFixed;
    ASSERT_EQ(mode->SetParams(&fixed), S_OK);
    VideoFrameFormat wide = same;
    // Only the aspect differs from the current format, so the two results below come from the
    // aspect rule and not from a new size or subtype.
    wide.SetAspectRatio(16.0 / 9.0);
    EXPECT_EQ(mode->SetRenderDescription(&wide, 0), E_FAIL);
    EXPECT_EQ(mode->SetRenderDescription(&wide, 1), 1);
    mode->Release();
}

TEST_F(GraphModes, BadCallsAreRefusedAndLoseNothing) {
    // Not initialised on purpose: the null checks must answer E_POINTER before the mode looks at
    // its own state.
    auto* mode = new CQzDShowOverlayVideoMode();
    EXPECT_EQ(mode->QueryInterface(IID_IQZVideoMode, nullptr), E_POINTER);
    EXPECT_EQ(mode->Initialize(nullptr, nullptr, nullptr), E_POINTER);
    EXPECT_EQ(mode->PaintFrame(nullptr, 0), E_POINTER);
    EXPECT_EQ(mode->GetFrameFormat(nullptr), E_POINTER);
    EXPECT_EQ(mode->SetRenderDescription(nullptr, 1), E_POINTER);
    EXPECT_EQ(mode->SetCallback(GUID_NULL, nullptr), E_POINTER);
    EXPECT_EQ(mode->GetInfo(nullptr), E_POINTER);
    EXPECT_EQ(mode->ProbeSubtypes(nullptr, nullptr), E_POINTER);
    EXPECT_EQ(mode->GetDeinterlaceModeName(kOverlayDeinterlaceMode, nullptr, 8), E_POINTER);
    // No graph kind, or one not known: E_FAIL after the graph was made; the
    // later close takes it down.
    VideoModeParams p{};
    mode->InitDefaultParams(&p);
    // Clearing the mask bit makes the graph kind count as not given, even though the field still
    // holds its default.
    p.mask &= ~VMP_GRAPH_KIND;
    EXPECT_EQ(mode->Initialize(&p, nullptr, nullptr), E_FAIL);
    mode->InitDefaultParams(&p);
    p.graphKind = 3;
    EXPECT_EQ(mode->Initialize(&p, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(mode->PrepareConnection(1), E_FAIL);
    // Two Initialize calls have failed and no graph has gone yet: what they made stays with the
    // mode until Close.
    EXPECT_FALSE(Called("graph gone"));
    mode->Close(kCloseAll);
    EXPECT_TRUE(Called("graph gone"));
    // Painting without a source filter.
    VideoFrameFormat f{};
    // A closed mode still answers a format, so a fitting frame can be built and the refusal below
    // is due to the absent source filter.
    mode->GetFrameFormat(&f);
    auto frame = plat::ComPtr<IQZVideoFrame>::Adopt(CreateVideoFrame(&f, 0, kVideoMemType, __FILE__, __LINE__));
    EXPECT_EQ(mode->PaintFrame(frame.Get(), 0), E_FAIL);
    mode->Release();

    // The probe needs an unused mode: after Initialize, refused, list untouched.
    auto* used = Initialised<CQzDShowOverlayVideoMode>();
    std::vector<GUID> candidates{MEDIASUBTYPE_YUY2};
    // The list starts with a subtype that is not among the candidates, so a probe that cleared or
    // refilled it would show.
    std::vector<GUID> found{MEDIASUBTYPE_RGB32};
    EXPECT_EQ(used->ProbeSubtypes(&candidates, &found), E_FAIL);
    EXPECT_EQ(found, std::vector<GUID>{MEDIASUBTYPE_RGB32});
    used->Release();
}

TEST_F(GraphModes, InfoAnswersCapabilitiesProbedSubtypesAndDeinterlaceModes) {
    g_script.sourceTakes = {MEDIASUBTYPE_YUY2};  // RGB24 is refused by the source
    auto* overlay = new CQzDShowOverlayVideoMode();
    VideoModeInfoQuery q{};
    // The size must be set before asking. The value 20 further down is turned away with
    // E_UNEXPECTED.
    q.size = kVideoModeInfoQuerySize;
    q.question = kInfoCaps;
    EXPECT_EQ(overlay->GetInfo(&q), S_OK);
    EXPECT_EQ(q.caps, 111u);
    q.question = kInfoSubtypes;
    // No array is given yet, so this only fetches the count. The caller needs it, because the copy
    // below demands exactly that number.
    EXPECT_EQ(overlay->GetInfo(&q), S_OK);
    EXPECT_EQ(q.count, 1u);
    // Filled with a subtype the scripted source refuses, so a value still in place proves that
    // nothing was copied.
    GUID guids[2] = {MEDIASUBTYPE_RGB32, MEDIASUBTYPE_RGB32};
    q.guids = guids;
    q.count = 2;  // not the list's count: nothing copied
    EXPECT_EQ(overlay->GetInfo(&q), E_FAIL);
    EXPECT_EQ(guids[0], MEDIASUBTYPE_RGB32);
    q.question = kInfoSubtypes | kInfoCaps;
    // With the capabilities asked for as well, the call succeeds although the subtypes are still
    // not copied. Success alone does not tell a caller that its array was filled.
    EXPECT_EQ(overlay->GetInfo(&q), S_OK);
    EXPECT_EQ(guids[0], MEDIASUBTYPE_RGB32);
    q.question = kInfoSubtypes;
    q.count = 1;
    EXPECT_EQ(overlay->GetInfo(&q), S_OK);
    EXPECT_EQ(guids[0], MEDIASUBTYPE_YUY2);
    // Subtypes and de-interlace modes into one array: the modes win.
    q.question = kInfoSubtypes | kInfoDeinterlaceModes;
    EXPECT_EQ(overlay->GetInfo(&q), S_OK);
    EXPECT_EQ(guids[0], kOverlayDeinterlaceMode);
    q.size = 20;
    EXPECT_EQ(overlay->GetInfo(&q), E_UNEXPECTED);

    char name[32];
    std::memset(name, 'x', sizeof name);
    // A buffer of one character has room for the terminator only: the name is cut to an empty
    // string and the call still succeeds.
    EXPECT_EQ(overlay->GetDeinterlaceModeName(kOverlayDeinterlaceMode, name, 1), S_OK);
    EXPECT_EQ(name[0], '\0');
    // The id belongs to the VMR9 mode, so the overlay mode has no name for it and says so with an
    // error.
    EXPECT_EQ(overlay->GetDeinterlaceModeName(kVmr9AutomaticDeinterlace, name, sizeof name), E_FAIL);
    overlay->Release();

    // VMR9: the renderer's one mode behind the automatic entry.
    const GUID edge = {0x1111, 0x2, 0x3, {4, 5, 6, 7, 8, 9, 10, 11}};
    g_script.vmr9Modes = {edge};
    auto* vmr9 = new CQzDShowVMR9VideoMode();
    VideoModeInfoQuery v{};
    v.size = kVideoModeInfoQuerySize;
    v.question = kInfoCaps | kInfoDeinterlaceModes;
    EXPECT_EQ(vmr9->GetInfo(&v), S_OK);
    // Differs from the overlay mode's 111 by exactly the bit 32.
    EXPECT_EQ(v.caps, 79u);
    // One scripted mode plus the automatic entry, which the mode puts in front by itself.
    EXPECT_EQ(v.count, 2u);
    std::vector<GUID> modes;
    EXPECT_EQ(vmr9->EnumDeinterlaceModes(&modes), S_OK);
    EXPECT_EQ(modes, (std::vector<GUID>{kVmr9AutomaticDeinterlace, edge}));
    EXPECT_EQ(vmr9->GetDeinterlaceModeName(edge, name, sizeof name), S_OK);
    EXPECT_STREQ(name, "EdgeFiltering");
    // A technique of several bits has no name: success, buffer untouched.
    const GUID mixed = {0x2222, 0x2, 0x3, {4, 5, 6, 7, 8, 9, 10, 11}};
    g_script.vmr9Modes = {edge, mixed};
    // 16 | 32 = 48 has two bits set, and the names belong to single bits. The 'x' fill below makes
    // an untouched buffer visible.
    g_script.technique = 16 | 32;
    std::memset(name, 'x', sizeof name);
    EXPECT_EQ(vmr9->GetDeinterlaceModeName(mixed, name, sizeof name), S_OK);
    EXPECT_EQ(name[0], 'x');
    vmr9->Release();

    // A renderer without modes: an empty list, count 0, no mode set.
    ResetGraphModeCaches();
    g_script.vmr9Modes.clear();
    g_script.calls.clear();
    auto* none = Initialised<CQzDShowVMR9VideoMode>();
    v.question = kInfoDeinterlaceModes;
    v.guids = nullptr;
    EXPECT_EQ(none->GetInfo(&v), S_OK);
    EXPECT_EQ(v.count, 0u);
    EXPECT_EQ(none->PrepareConnection(0), S_OK);
    EXPECT_FALSE(Called("deinterlace mode set"));
    none->Release();
}

TEST_F(GraphModes, RepaintRequestsFireOnceForTheFirstFrameAndAlwaysWhenForced) {
    auto* mode = Initialised<CQzDShowVMR9VideoMode>();
    Repaints repaints;
    ASSERT_EQ(mode->SetCallback(GUID_NULL, &repaints), S_OK);
    mode->RefreshVideo(kRefreshFirstFrame);
    mode->RefreshVideo(kRefreshFirstFrame);
    // Two requests, one repaint: the first-frame request is spent by its first use.
    EXPECT_EQ(repaints.count, 1);
    mode->RefreshVideo(kRefreshAlways);
    mode->RefreshVideo(kRefreshAlways);
    // 1 from before plus one for each forced request makes 3.
    EXPECT_EQ(repaints.count, 3);
    // A flag that is neither of the two requests must not reach the callback.
    mode->RefreshVideo(0x1);
    EXPECT_EQ(repaints.count, 3);
    mode->Release();
}

// ---------------------------------------------------------------------------
// Several output devices

class DeviceModes : public GraphModes {
protected:
    // Window and video are both 360 x 288 (1660 - 1300 = 360), while the aspect is given as 4:3
    // and not as the 1.25 of those sizes. The tests recognise the device by the width 360 and the
    // left edge 1300.
    static OutputDeviceRecord Secondary() {
        OutputDeviceRecord r = NewOutputDeviceRecord();
        r.videoRect = RECT{0, 0, 360, 288};
        r.windowRect = RECT{1300, 0, 1660, 288};
        r.aspectRatio = 4.0 / 3.0;
        r.primary = 0;
        return r;
    }
    // The number of the source filter the last frame went to.
    static std::string LastSendTarget() {
        // Walks back from the newest entry and returns the text after the last space: "send 1 to
        // source 7" gives "7". Without any frame sent the result is empty.
        for (auto it = g_script.calls.rbegin(); it != g_script.calls.rend(); ++it)
            if (it->rfind("send ", 0) == 0) return it->substr(it->rfind(' ') + 1);
        return "";
    }
};

TEST_F(DeviceModes, AFreshModeHasOnePrimaryDeviceOfItsKind) {
    auto* mode = new CQzDShowDeviceVideoMode(kVideoModeOverlay);
    EXPECT_EQ(mode->DeviceCount(), 1u);
    VideoModeParams p{};
    p.size = sizeof p;
    p.mask = VMP_ALL;
    EXPECT_EQ(mode->GetParams(&p), S_OK);  // the inner mode's defaults, not initialised
    EXPECT_EQ(p.kind, kVideoModeOverlay);
    EXPECT_FALSE(Called("add Overlay Mixer"));
    OutputDeviceRecord active{};
    EXPECT_EQ(mode->DoDeviceAction(&active, kDeviceGetActive), S_OK);
    // The size field comes back as 0 even though the record was filled, so a caller must judge by
    // the result code.
    EXPECT_EQ(active.size, 0u);
    EXPECT_EQ(active.primary, 1);
    EXPECT_EQ(mode->DoDeviceAction(nullptr, kDeviceAdd), E_POINTER);
    // An unknown action is told apart from an unknown device, which gives E_INVALIDARG in the next
    // test.
    EXPECT_EQ(mode->DoDeviceAction(&active, 77), E_NOTIMPL);
    mode->Release();
}

TEST_F(DeviceModes, DevicesAreAddedActivatedAndRemoved) {
    auto* mode = new CQzDShowDeviceVideoMode(kVideoModeOverlay);
    VideoModeParams p{};
    InitVideoModeParams(&p);
    p.kind = kVideoModeOverlay;
    p.graphKind = kGraphKindPlayback;
    ASSERT_EQ(mode->Initialize(&p, nullptr, nullptr), S_OK);
    ASSERT_EQ(mode->PrepareConnection(1), S_OK);
    OutputDeviceRecord first{};
    ASSERT_EQ(mode->DoDeviceAction(&first, kDeviceGetActive), S_OK);
    EXPECT_EQ(mode->InnerKindOf(first.deviceId), kVideoModeOverlay);

    // A secondary device of an overlay mode shows through VMR9, started at once.
    OutputDeviceRecord second = Secondary();
    // Cleared so that the VMR9 entries below can come only from adding the device, without a
    // further PrepareConnection.
    g_script.calls.clear();
    ASSERT_EQ(mode->DoDeviceAction(&second, kDeviceAdd), S_OK);
    // Adding writes the new id into the caller's record; the later activate and remove calls
    // depend on it.
    EXPECT_NE(second.deviceId, GUID_NULL);
    EXPECT_NE(second.deviceId, first.deviceId);
    EXPECT_EQ(mode->DeviceCount(), 2u);
    EXPECT_EQ(mode->InnerKindOf(second.deviceId), kVideoModeVMR9);
    EXPECT_TRUE(Called("add Video Mixing Renderer9"));
    EXPECT_TRUE(Called("connect source > vmr9"));
    OutputDeviceRecord read{};
    // Only the id is filled in, so the rectangles checked below must come from the record the mode
    // stored.
    read.deviceId = second.deviceId;
    ASSERT_EQ(mode->DoDeviceAction(&read, kDeviceGet), S_OK);
    EXPECT_EQ(read.windowRect.left, 1300);
    EXPECT_EQ(read.videoRect.right, 360);

    // Painting goes to the active device: the first until the second is activated.
    VideoFrameFormat f{};
    ASSERT_EQ(mode->GetFrameFormat(&f), S_OK);
    auto frame = plat::ComPtr<IQZVideoFrame>::Adopt(CreateVideoFrame(&f, 0, kVideoMemType, __FILE__, __LINE__));
    ASSERT_EQ(mode->PaintFrame(frame.Get(), 0), S_OK);
    // Remembered so that later frames can be shown to reach this same filter or a different one.
    const std::string firstSource = LastSendTarget();
    ASSERT_EQ(mode->DoDeviceAction(&second, kDeviceActivate), S_OK);
    // The format follows the active device, so a second frame is made at its size. The first frame
    // is kept for when the first device is active again.
    ASSERT_EQ(mode->GetFrameFormat(&f), S_OK);
    EXPECT_EQ(f.width, 360);
    auto small = plat::ComPtr<IQZVideoFrame>::Adopt(CreateVideoFrame(&f, 0, kVideoMemType, __FILE__, __LINE__));
    ASSERT_EQ(mode->PaintFrame(small.Get(), 0), S_OK);
    EXPECT_NE(LastSendTarget(), firstSource);

    // A callback for an unknown device reaches the active one.
    Repaints repaints;
    const GUID unknown = {0xDEAD, 0xBEEF, 0x1, {1, 2, 3, 4, 5, 6, 7, 8}};
    // The callback call falls back to the active device, while the device actions below refuse the
    // same unknown id.
    EXPECT_EQ(mode->SetCallback(unknown, &repaints), S_OK);
    OutputDeviceRecord stranger = Secondary();
    stranger.deviceId = unknown;
    for (int32_t action : {kDeviceUpdate, kDeviceRemove, kDeviceGet, kDeviceActivate})
        EXPECT_EQ(mode->DoDeviceAction(&stranger, action), E_INVALIDARG) << action;

    // Removing the active device makes the first one left active.
    ASSERT_EQ(mode->DoDeviceAction(&second, kDeviceRemove), S_OK);
    EXPECT_TRUE(Traced("The active device will be removed"));
    OutputDeviceRecord now{};
    ASSERT_EQ(mode->DoDeviceAction(&now, kDeviceGetActive), S_OK);
    EXPECT_EQ(now.deviceId, first.deviceId);
    ASSERT_EQ(mode->PaintFrame(frame.Get(), 0), S_OK);
    // The same source number shows that the first device's mode was kept while the other was
    // active, and not built anew.
    EXPECT_EQ(LastSendTarget(), firstSource);

    // Without devices nothing paints.
    ASSERT_EQ(mode->DoDeviceAction(&first, kDeviceRemove), S_OK);
    EXPECT_EQ(mode->DeviceCount(), 0u);
    EXPECT_EQ(mode->PaintFrame(frame.Get(), 0), E_UNEXPECTED);
    // Without a device the missing inner mode is noticed before the null pointer, so this is
    // E_UNEXPECTED and not the E_POINTER a single mode gives.
    EXPECT_EQ(mode->GetInfo(nullptr), E_UNEXPECTED);
    EXPECT_EQ(mode->DoDeviceAction(&now, kDeviceGetActive), E_FAIL);
    mode->Release();
}

TEST_F(DeviceModes, ANewPrimaryTakesOverTheRunningMode) {
    auto* mode = new CQzDShowDeviceVideoMode(kVideoModeOverlay);
    VideoModeParams p{};
    InitVideoModeParams(&p);
    p.kind = kVideoModeOverlay;
    p.graphKind = kGraphKindPlayback;
    ASSERT_EQ(mode->Initialize(&p, nullptr, nullptr), S_OK);
    OutputDeviceRecord old{};
    ASSERT_EQ(mode->DoDeviceAction(&old, kDeviceGetActive), S_OK);
    OutputDeviceRecord primary = Secondary();
    // Same rectangles as a secondary device; this flag alone makes the add move the existing mode
    // over to the new device.
    primary.primary = 1;
    ASSERT_EQ(mode->DoDeviceAction(&primary, kDeviceAdd), S_OK);
    EXPECT_EQ(mode->InnerKindOf(primary.deviceId), kVideoModeOverlay);  // the running overlay mode
    EXPECT_EQ(mode->InnerKindOf(old.deviceId), kVideoModeVMR9);         // the former primary's new mode
    OutputDeviceRecord read{};
    // The former primary keeps its id and stays in the list, now marked as secondary.
    read.deviceId = old.deviceId;
    ASSERT_EQ(mode->DoDeviceAction(&read, kDeviceGet), S_OK);
    EXPECT_EQ(read.primary, 0);
    mode->Release();
}

// The factory never makes the overlay and VMR9 kinds here: their tests fail.
TEST(GraphModesHere, OverlayAndVmr9AreNotAvailable) {
    // Uses no fixture, so none of the fake filter classes is registered while these two questions
    // are asked.
    EXPECT_FALSE(IsVideoModeAvailable(kVideoModeOverlay));
    EXPECT_FALSE(IsVideoModeAvailable(kVideoModeVMR9));
    // Without installed connections a graph mode cannot connect: said, not pretended.
    EXPECT_EQ(ConnectFilterPair(nullptr, nullptr, nullptr), E_POINTER);
}

}  // namespace graph_modes_test
