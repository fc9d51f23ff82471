/*
 * Tests the reference counting and interface queries that CUnknown gives its subclasses, using a
 * Counter with two interfaces and an Outer that aggregates one. A standalone Counter keeps its own
 * count and is destroyed when it reaches zero. An aggregated one sends the calls made on its
 * interfaces to the outer object, while the identity returned at creation still controls the inner
 * lifetime. The tests read g_destroyed and CBaseObject::ObjectsActive to see when objects really
 * go away.
 */
#include "platform/com/cunknown.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/com/com_ptr.h"
#include "test_interfaces.h"

namespace {

// Raised by the Counter destructor. It is atomic because the destructor runs on whichever thread
// gives back the last reference.
std::atomic<int> g_destroyed{0};

// An object with two interfaces in the shape the program's classes use.
class Counter final : public CUnknown, public ITestCounter, public ITestName {
public:
    // A null outer makes a standalone object; otherwise the interface calls are passed on to
    // outer.
    explicit Counter(IUnknown* outer) : CUnknown("Counter", outer) {}
    ~Counter() override { ++g_destroyed; }
    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) override {
        // The cast picks the base subobject that belongs to the interface. With several bases
        // these lie at different addresses, so handing out an uncast this would give the caller
        // the wrong function table.
        if (IsEqualIID(iid, IID_ITestCounter))
            return GetInterface(static_cast<ITestCounter*>(this), out);
        if (IsEqualIID(iid, IID_ITestName)) return GetInterface(static_cast<ITestName*>(this), out);
        return CUnknown::NonDelegatingQueryInterface(iid, out);
    }
    LONG Next() override { return ++value_; }
    const char* Name() override { return "counter"; }
    LONG Count() const { return m_cRef.load(); }

private:
    LONG value_ = 0;
};

// An outer object that aggregates a Counter and passes its counter interface on.
class Outer final : public IUnknown {
public:
    // Asking for IID_IUnknown is required when an outer object is passed. The pointer received is
    // the inner object's own identity, which does not forward to this object and so can be used to
    // reach and release the inner one.
    Outer() {
        EXPECT_EQ(plat::CreateCUnknownInstance<Counter>(this, IID_IUnknown,
                                                        inner_.ReleaseAndGetVoidAddressOf()),
                  S_OK);
    }
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown)) {
            *out = static_cast<IUnknown*>(this);
            AddRef();
            return S_OK;
        }
        // The inner object finds the interface, but the reference it adds is forwarded and lands
        // in refs here, so this branch must not call AddRef itself.
        if (IsEqualIID(iid, IID_ITestCounter)) return inner_->QueryInterface(iid, out);
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++refs); }
    ULONG Release() override { return static_cast<ULONG>(--refs); }  // lives on the stack
    IUnknown* Inner() const { return inner_.Get(); }

    std::atomic<LONG> refs{0};

private:
    // The only lasting reference to the inner object's own count; when Outer is destroyed,
    // releasing it destroys the Counter.
    plat::ComPtr<IUnknown> inner_;
};

class CUnknownTest : public ::testing::Test {
protected:
    // The count is global to the file, so without this reset the destructions of an earlier test
    // would be added to the next one's.
    void SetUp() override { g_destroyed = 0; }
};

TEST_F(CUnknownTest, CountsReferencesAndDeletesAtZero) {
    const LONG before = CBaseObject::ObjectsActive();
    ITestCounter* counter = nullptr;
    ASSERT_EQ(plat::CreateCUnknownInstance<Counter>(nullptr, IID_ITestCounter,
                                                    reinterpret_cast<void**>(&counter)),
              S_OK);
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(CBaseObject::ObjectsActive(), before + 1);
    EXPECT_EQ(static_cast<Counter*>(counter)->Count(),
              1);  // the factory hands it out with one reference

    ITestName* name = nullptr;
    ASSERT_EQ(counter->QueryInterface(IID_ITestName, reinterpret_cast<void**>(&name)), S_OK);
    EXPECT_STREQ(name->Name(), "counter");
    // Creation gave 1 and the query for ITestName made it 2, so this call answers 3. The releases
    // then answer 2, 1 and 0 whichever interface they go through, because both share one count.
    EXPECT_EQ(counter->AddRef(), 3u);
    EXPECT_EQ(counter->Release(), 2u);
    EXPECT_EQ(name->Release(), 1u);
    EXPECT_EQ(g_destroyed, 0);
    EXPECT_EQ(counter->Release(), 0u);
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_EQ(CBaseObject::ObjectsActive(), before);
}

TEST_F(CUnknownTest, UnknownInterfaceNullsTheOutPointer) {
    plat::ComPtr<ITestCounter> counter;
    ASSERT_EQ(plat::CreateCUnknownInstance<Counter>(nullptr, IID_ITestCounter,
                                                    counter.ReleaseAndGetVoidAddressOf()),
              S_OK);
    const IID unknown = {0x12345678, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
    void* out = reinterpret_cast<void*>(0x1234);  // garbage the caller left in its variable
    EXPECT_EQ(counter->QueryInterface(unknown, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(counter->QueryInterface(IID_ITestName, nullptr), E_POINTER);
    EXPECT_EQ(static_cast<Counter*>(counter.Get())->Count(), 1);  // failures take no reference

    // The creation helper gives the object back when the asked interface is missing.
    out = reinterpret_cast<void*>(0x1234);
    EXPECT_EQ(plat::CreateCUnknownInstance<Counter>(nullptr, unknown, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(g_destroyed, 1);
}

TEST_F(CUnknownTest, EveryInterfaceGivesTheSameIdentity) {
    plat::ComPtr<ITestCounter> counter;
    ASSERT_EQ(plat::CreateCUnknownInstance<Counter>(nullptr, IID_ITestCounter,
                                                    counter.ReleaseAndGetVoidAddressOf()),
              S_OK);
    plat::ComPtr<ITestName> name;
    ASSERT_EQ(counter.QueryInterface(IID_ITestName, name), S_OK);
    plat::ComPtr<IUnknown> a, b;
    ASSERT_EQ(counter.QueryInterface(IID_IUnknown, a), S_OK);
    ASSERT_EQ(name.QueryInterface(IID_IUnknown, b), S_OK);
    // Equal IUnknown pointers are how COM tells that two interfaces belong to one object. The four
    // pointers counter, name, a and b each hold a reference, which gives the count of 4 checked
    // next.
    EXPECT_EQ(a, b);
    // The identity counts on the same object.
    EXPECT_EQ(static_cast<Counter*>(counter.Get())->Count(), 4);
}

TEST_F(CUnknownTest, AggregatedObjectForwardsToItsOwner) {
    {
        Outer outer;
        ASSERT_NE(outer.Inner(), nullptr);
        // Taken after construction, so that only the references added and released by the calls
        // below are measured.
        const LONG outerRefs = outer.refs;
        ITestCounter* counter = nullptr;
        ASSERT_EQ(outer.QueryInterface(IID_ITestCounter, reinterpret_cast<void**>(&counter)), S_OK);
        EXPECT_EQ(outer.refs, outerRefs + 1);  // the reference went to the outer object
        EXPECT_EQ(counter->Next(), 1);

        // The inner object's interfaces answer for the outer one.
        IUnknown* viaInner = nullptr;
        ASSERT_EQ(counter->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&viaInner)), S_OK);
        EXPECT_EQ(viaInner, static_cast<IUnknown*>(&outer));
        // Both viaInner and counter hold their reference on the outer object. These two releases
        // therefore bring refs back to outerRefs and leave the inner object alive.
        viaInner->Release();
        counter->Release();
        EXPECT_EQ(outer.refs, outerRefs);
        EXPECT_EQ(g_destroyed, 0);
    }
    EXPECT_EQ(g_destroyed, 1);  // the outer object's own reference on the inner one was the last

    // Aggregation asks for the inner identity; anything else is refused.
    Outer owner;
    void* out = reinterpret_cast<void*>(0x1234);
    EXPECT_EQ(plat::CreateCUnknownInstance<Counter>(&owner, IID_ITestCounter, &out),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(out, nullptr);
}

TEST_F(CUnknownTest, ConcurrentReferencesDeleteExactlyOnce) {
    ITestCounter* counter = nullptr;
    ASSERT_EQ(plat::CreateCUnknownInstance<Counter>(nullptr, IID_ITestCounter,
                                                    reinterpret_cast<void**>(&counter)),
              S_OK);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Taken before the thread starts: if the thread took it itself, the object's survival
        // would depend on how the threads are scheduled.
        counter->AddRef();  // each thread owns one reference and gives it back at the end
        threads.emplace_back([counter] {
            for (int i = 0; i < 10000; ++i) {
                counter->AddRef();
                counter->Release();
            }
            counter->Release();
        });
    }
    // After the joins only the creation reference is left: 1 + 4 taken by the loop - 4 given back,
    // while the 10000 pairs in each thread cancel out.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(g_destroyed, 0);
    EXPECT_EQ(counter->Release(), 0u);
    EXPECT_EQ(g_destroyed, 1);
}

}  // namespace
