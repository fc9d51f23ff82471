#include "platform/com/com_ptr.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// Counts references without deleting, so the test can read the count.
struct Probe final : IUnknown {
    HRESULT QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++refs); }
    ULONG Release() override { return static_cast<ULONG>(--refs); }
    int refs = 0;
};

TEST(ComPtr, OwnsExactlyTheReferencesItTook) {
    Probe probe;
    {
        plat::ComPtr<Probe> a(&probe);  // shares: +1
        EXPECT_EQ(probe.refs, 1);
        plat::ComPtr<Probe> b = a;  // copy: +1
        EXPECT_EQ(probe.refs, 2);
        plat::ComPtr<Probe> c = std::move(b);  // move: no change
        EXPECT_EQ(probe.refs, 2);
        EXPECT_FALSE(b);  // NOLINT(bugprone-use-after-move)
        c = a;            // self-equal assignment keeps the count right
        EXPECT_EQ(probe.refs, 2);
        c.Reset();
        EXPECT_EQ(probe.refs, 1);
        auto& self = a;
        a = self;  // NOLINT: self-assignment must not drop the last reference
        EXPECT_EQ(probe.refs, 1);
    }
    EXPECT_EQ(probe.refs, 0);

    probe.refs = 1;  // a reference handed out by a factory
    {
        plat::ComPtr<Probe> adopted = plat::ComPtr<Probe>::Adopt(&probe);
        EXPECT_EQ(probe.refs, 1);
        Probe* raw = adopted.Detach();
        EXPECT_EQ(raw, &probe);
        EXPECT_FALSE(adopted);
    }
    EXPECT_EQ(probe.refs, 1);  // detached: still owned by the test

    // An out-parameter slot releases what was held before it is filled again.
    plat::ComPtr<Probe> slot = plat::ComPtr<Probe>::Adopt(&probe);
    Probe** address = slot.ReleaseAndGetAddressOf();
    EXPECT_EQ(probe.refs, 0);
    EXPECT_EQ(*address, nullptr);
}

TEST(ComPtr, QueryOfAnEmptyPointerFails) {
    plat::ComPtr<IUnknown> empty;
    plat::ComPtr<IUnknown> out;
    EXPECT_EQ(empty.QueryInterface(IID_IUnknown, out), E_POINTER);
    EXPECT_FALSE(out);
    EXPECT_TRUE(empty == nullptr);
}

}  // namespace
