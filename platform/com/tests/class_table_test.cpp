/*
 * Drives the class table through CoCreateInstance, CoGetClassObject and the plat calls behind
 * them. A class id is registered with either a creation function or a finished factory, objects
 * are made through it, and the id is revoked again. The table, the count of live objects and the
 * count of server locks are shared by the tests here, so each test has to leave them as it found
 * them. Together the last two decide whether ComCanUnloadNow answers S_OK.
 */
#include "platform/com/class_table.h"

#include <gtest/gtest.h>

#include "test_interfaces.h"

namespace {

// {56D398DF-F37D-4D6D-94CC-8B3EA36C3A39}: an id the program's readers use for a fake module.
constexpr CLSID kFakeReader = {
    0x56D398DF, 0xF37D, 0x4D6D, {0x94, 0xCC, 0x8B, 0x3E, 0xA3, 0x6C, 0x3A, 0x39}};

class ClassTableTest : public ::testing::Test {
protected:
    // Runs after a failed ASSERT as well, so an id left registered cannot make the next test's
    // RegisterComClass fail. The results are ignored because revoking an absent id merely answers
    // false.
    void TearDown() override {
        plat::RevokeComClass(kFakeReader);
        plat::RevokeComClass(CLSID_TestCounter);
    }
};

TEST_F(ClassTableTest, CreatesRegisteredClassesOnly) {
    // The non-null start value shows that the failing call itself writes null; a variable that
    // began as nullptr would pass the check either way.
    void* out = reinterpret_cast<void*>(0x1234);
    EXPECT_EQ(CoCreateInstance(kFakeReader, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCounter, &out),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(out, nullptr);

    ASSERT_TRUE(
        plat::RegisterComClass(kFakeReader, plat::CreateCUnknownInstance<TestCounterObject>));
    EXPECT_FALSE(plat::RegisterComClass(
        kFakeReader, plat::CreateCUnknownInstance<TestCounterObject>));  // id taken

    // Counts are compared with this value, not with zero, so other live objects do not disturb the
    // result: two creations give before + 2, and the failed query further down must come back to
    // the same number.
    const LONG before = CBaseObject::ObjectsActive();
    plat::ComPtr<ITestCounter> a, b;
    ASSERT_EQ(CoCreateInstance(kFakeReader, nullptr, CLSCTX_ALL, IID_ITestCounter,
                               a.ReleaseAndGetVoidAddressOf()),
              S_OK);
    ASSERT_EQ(CoCreateInstance(kFakeReader, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCounter,
                               b.ReleaseAndGetVoidAddressOf()),
              S_OK);
    EXPECT_NE(a, b);  // every creation makes a new object
    EXPECT_EQ(a->Next(), 1);
    EXPECT_EQ(a->Next(), 2);
    EXPECT_EQ(b->Next(), 1);
    EXPECT_EQ(CBaseObject::ObjectsActive(), before + 2);

    // A supported class but an interface it lacks: nothing is left alive.
    out = reinterpret_cast<void*>(0x1234);
    EXPECT_EQ(CoCreateInstance(kFakeReader, nullptr, CLSCTX_INPROC_SERVER, IID_ITestName, &out),
              E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(CBaseObject::ObjectsActive(), before + 2);

    EXPECT_EQ(
        CoCreateInstance(kFakeReader, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCounter, nullptr),
        E_POINTER);

    EXPECT_TRUE(plat::RevokeComClass(kFakeReader));
    EXPECT_FALSE(plat::RevokeComClass(kFakeReader));
    EXPECT_EQ(CoCreateInstance(kFakeReader, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCounter, &out),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(a->Next(), 3);  // objects made before the revocation live on
}

TEST_F(ClassTableTest, HandsOutTheFactoryItself) {
    plat::ComPtr<IClassFactory> factory =
        plat::ClassFactory::Make(plat::CreateCUnknownInstance<TestCounterObject>);
    ASSERT_TRUE(plat::RegisterComClass(CLSID_TestCounter, factory.Get()));
    // Neither a null factory nor an empty creation function may take an id. The cast selects the
    // overload that takes a factory.
    EXPECT_FALSE(plat::RegisterComClass(GUID_NULL, static_cast<IClassFactory*>(nullptr)));
    EXPECT_FALSE(plat::RegisterComClass(GUID_NULL, plat::ComCreateFn()));

    plat::ComPtr<IClassFactory> got;
    ASSERT_EQ(CoGetClassObject(CLSID_TestCounter, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               got.ReleaseAndGetVoidAddressOf()),
              S_OK);
    EXPECT_EQ(got, factory);
    void* out = reinterpret_cast<void*>(0x1234);
    // The query is put to the factory, not to an object it would create, so the counter interface
    // is not found.
    EXPECT_EQ(plat::GetComClassObject(CLSID_TestCounter, IID_ITestCounter, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);

    // Server locks decide whether a module could be unloaded.
    ASSERT_EQ(CBaseObject::ObjectsActive(), 0);
    // The factory held in got does not count as a live object, so S_OK is possible here while it
    // is still referenced.
    EXPECT_EQ(plat::ComCanUnloadNow(), S_OK);
    EXPECT_EQ(got->LockServer(TRUE), S_OK);
    EXPECT_EQ(plat::ComServerLocks(), 1);
    EXPECT_EQ(plat::ComCanUnloadNow(), S_FALSE);
    EXPECT_EQ(got->LockServer(FALSE), S_OK);
    EXPECT_EQ(got->LockServer(FALSE), S_OK);  // one unlock too many stays at zero
    EXPECT_EQ(plat::ComServerLocks(), 0);
    EXPECT_EQ(plat::ComCanUnloadNow(), S_OK);

    plat::ComPtr<ITestCounter> counter;
    ASSERT_EQ(got->CreateInstance(nullptr, IID_ITestCounter, counter.ReleaseAndGetVoidAddressOf()),
              S_OK);
    EXPECT_EQ(plat::ComCanUnloadNow(), S_FALSE);  // a live object keeps the module
    counter.Reset();
    EXPECT_EQ(plat::ComCanUnloadNow(), S_OK);
}

}  // namespace
