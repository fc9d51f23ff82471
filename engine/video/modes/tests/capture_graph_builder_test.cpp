// The capture graph builder: here no system builder exists, so none is
// handed out; with a stand-in inner builder registered for the test the
// operations are forwarded, a stream goes into a mode's input filter or,
// refused there, its renderer; without the inner builder each operation
// answers its own error.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "engine/video/modes/capture_graph_builder.h"
#include "platform/com/class_table.h"

namespace capture_graph_builder_test {

// Shared by all inner builders, because the test never holds one directly: they are made through
// the class table. The newest entry tells which call arrived last.
std::vector<std::string> g_calls;

// A bare object that knows only IUnknown and counts its references. Release never deletes, since
// the objects are locals or members of the test, so the count can still be read afterwards.
class Counted : public IUnknown {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override {
        *out = nullptr;
        if (iid != IID_IUnknown) return E_NOINTERFACE;
        *out = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    // Starts at one for the test's own hold; a count of one after a call means that the references
    // taken were all given back.
    std::atomic<ULONG> refs{1};
};

// The system's builder as the test has it: renders into any sink but the refusing one.
class InnerBuilder final : public ICaptureGraphBuilder {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override {
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_ICaptureGraphBuilder) return E_NOINTERFACE;
        *out = static_cast<ICaptureGraphBuilder*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        const ULONG left = --refs_;
        if (left == 0) {
            // Recorded before the delete, so the test can see the moment the last reference went.
            g_calls.push_back("inner gone");
            delete this;
        }
        return left;
    }
    HRESULT SetFiltergraph(IQzFilterGraph*) override { return Note("SetFiltergraph"); }
    HRESULT GetFiltergraph(IQzFilterGraph**) override { return Note("GetFiltergraph"); }
    HRESULT SetOutputFileName(const GUID*, const char*, IUnknown**, IUnknown**) override { return Note("SetOutputFileName"); }
    HRESULT FindInterface(const GUID*, IUnknown*, REFIID, void**) override { return Note("FindInterface"); }
    HRESULT RenderStream(const GUID*, IUnknown*, IUnknown*, IUnknown* sink) override {
        // The sink is told apart by address alone: the refusing one is logged as the input and
        // fails, and any other sink is logged as the renderer and succeeds.
        g_calls.push_back(sink == refusing ? "render into input" : "render into renderer");
        return sink == refusing ? E_FAIL : S_OK;
    }
    HRESULT ControlStream(const GUID*, IUnknown*, const int64_t*, const int64_t*, uint16_t, uint16_t) override {
        return Note("ControlStream");
    }
    HRESULT AllocCapFile(const char*, uint64_t) override { return Note("AllocCapFile"); }
    HRESULT CopyCaptureFile(const char*, const char*, int32_t, IUnknown*) override { return Note("CopyCaptureFile"); }
    // Static because the test has no pointer to the instance; it names the refusing sink through
    // the class instead.
    static inline IUnknown* refusing = nullptr;

private:
    ~InnerBuilder() = default;
    // Logs the call and succeeds, so an S_OK together with the name in the log shows that the call
    // was really forwarded.
    HRESULT Note(const char* call) {
        g_calls.push_back(call);
        return S_OK;
    }
    std::atomic<ULONG> refs_{1};
};

// The creator put into the class table. The object starts with one reference, the query adds the
// caller's, and the release drops the first. If the interface is refused, that release destroys
// the object.
HRESULT MakeInner(IUnknown*, REFIID iid, void** out) {
    auto* b = new InnerBuilder();
    const HRESULT hr = b->QueryInterface(iid, out);
    b->Release();
    return hr;
}

// A graph-based mode as far as the builder asks: an input filter and a renderer.
class GraphMode final : public IQzDShowVideoMode {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override {
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_IQzDShowVideoMode) return E_NOINTERFACE;
        *out = static_cast<IQzDShowVideoMode*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    // The mode lives on the test's stack, so reaching zero must not delete it.
    ULONG Release() override { return --refs; }
    HRESULT GetGraph(VideoModeGraphRecord*) override { return E_NOTIMPL; }
    HRESULT SetGraph(const VideoModeGraphRecord*) override { return E_NOTIMPL; }
    HRESULT GetInputFilter(IUnknown** f) override {
        // The reference belongs to the caller, who has to release it; the test checks this through
        // the count.
        input.AddRef();
        *f = &input;
        return S_OK;
    }
    HRESULT GetRendererFilter(IUnknown** f) override {
        renderer.AddRef();
        *f = &renderer;
        return S_OK;
    }
    HRESULT PrepareConnection(int32_t) override { return S_OK; }
    Counted input, renderer;
    std::atomic<ULONG> refs{1};
};

TEST(CaptureGraphBuilder, WithoutASystemBuilderNoneIsHandedOut) {
    EXPECT_EQ(CreateCaptureGraphBuilder(nullptr, nullptr), E_POINTER);
    // Both pointers start with a non-null value, so the null checks below prove that the failed
    // call cleared them.
    IQzCaptureGraphBuilder* builder = reinterpret_cast<IQzCaptureGraphBuilder*>(1);
    void* second = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateCaptureGraphBuilder(&builder, &second), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(builder, nullptr);
    EXPECT_EQ(second, nullptr);
}

// Runs one builder through its whole life in order: forwarding, rendering into a mode, losing its
// inner builder, and getting a new one. The steps depend on each other, as they share the builder
// and the call log.
TEST(CaptureGraphBuilder, ForwardsRendersIntoAModeAndAnswersWithoutItsInnerBuilder) {
    ASSERT_TRUE(plat::RegisterComClass(CLSID_CaptureGraphBuilder, &MakeInner));
    g_calls.clear();
    IQzCaptureGraphBuilder* builder = nullptr;
    // The second output is optional: null is accepted here, while a null first output gives
    // E_POINTER in the test above.
    ASSERT_EQ(CreateCaptureGraphBuilder(&builder, nullptr), S_OK);
    ASSERT_NE(builder, nullptr);
    EXPECT_EQ(builder->SetFiltergraph(nullptr), S_OK);
    EXPECT_EQ(g_calls.back(), "SetFiltergraph");
    void* face = nullptr;
    EXPECT_EQ(builder->QueryInterface(IID_ICaptureGraphBuilder, &face), S_OK);
    // Gives back the reference that the successful query added.
    static_cast<IUnknown*>(face)->Release();
    EXPECT_EQ(builder->QueryInterface(IID_IQzDShowVideoMode, &face), E_NOINTERFACE);
    // The pointer still held the earlier interface, so null here shows that the refused query
    // cleared it.
    EXPECT_EQ(face, nullptr);
    EXPECT_EQ(builder->QueryInterface(IID_IUnknown, nullptr), E_POINTER);

    // The input filter refuses the stream: the renderer gets it.
    GraphMode mode;
    // The address of the mode's own input filter, which is what GetInputFilter hands out, so the
    // first render attempt is bound to fail.
    InnerBuilder::refusing = &mode.input;
    EXPECT_EQ(builder->RenderStreamToVideoMode(nullptr, nullptr, nullptr, &mode), S_OK);
    EXPECT_EQ(g_calls.back(), "render into renderer");
    // The input filter, the renderer and the mode are each back at one, so the builder kept no
    // reference to them, even though the first attempt failed.
    EXPECT_EQ(mode.input.refs, 1u);
    EXPECT_EQ(mode.renderer.refs, 1u);
    EXPECT_EQ(mode.refs, 1u);
    // Something that is no graph-based mode.
    Counted other;
    // Counted answers only to IUnknown, so the query for the graph-based mode interface fails and
    // that error comes back.
    EXPECT_EQ(builder->RenderStreamToVideoMode(nullptr, nullptr, nullptr, &other), E_NOINTERFACE);

    // Without the inner builder.
    EXPECT_EQ(builder->ReleaseInnerBuilder(), S_OK);
    // The inner builder is destroyed here, so the outer builder held the last reference to it.
    EXPECT_EQ(g_calls.back(), "inner gone");
    EXPECT_EQ(builder->ReleaseInnerBuilder(), E_FAIL);
    // SetFiltergraph and FindInterface answer E_FAIL without an inner builder, while the
    // operations after them answer E_UNEXPECTED.
    EXPECT_EQ(builder->SetFiltergraph(nullptr), E_FAIL);
    EXPECT_EQ(builder->FindInterface(nullptr, nullptr, IID_IUnknown, &face), E_FAIL);
    EXPECT_EQ(builder->GetFiltergraph(nullptr), E_UNEXPECTED);
    EXPECT_EQ(builder->SetOutputFileName(nullptr, "x", nullptr, nullptr), E_UNEXPECTED);
    EXPECT_EQ(builder->RenderStream(nullptr, nullptr, nullptr, nullptr), E_UNEXPECTED);
    EXPECT_EQ(builder->ControlStream(nullptr, nullptr, nullptr, nullptr, 0, 0), E_UNEXPECTED);
    EXPECT_EQ(builder->AllocCapFile("x", 1), E_UNEXPECTED);
    EXPECT_EQ(builder->CopyCaptureFile("a", "b", 0, nullptr), E_UNEXPECTED);
    // The class is still registered, so an inner builder can be made again after the release.
    EXPECT_EQ(builder->CreateInnerBuilder(), S_OK);
    builder->Release();
    EXPECT_EQ(g_calls.back(), "inner gone");
    // The class table outlives the test; a class left registered would break a later check that no
    // system builder exists.
    plat::RevokeComClass(CLSID_CaptureGraphBuilder);
}

}  // namespace capture_graph_builder_test
