/*
 * Loads a real shared module and creates objects through its exported class-object entry point.
 * The fixture gives each test its own temporary directory with a copy of the test server in it,
 * and the tests then follow the path from Module to factory to object, including the failures
 * along it.
 */
#include "platform/com/module_class_object.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "test_interfaces.h"

namespace fs = std::filesystem;

namespace {

class ModuleClassObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vidcraft-com-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer;
        // afterwards pattern holds the real directory name.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // The server is looked up beside the running test binary, so the working directory does
        // not matter. The copy ends in .so while the test asks for the same name with .dll.
        fs::copy_file(fs::read_symlink("/proc/self/exe").parent_path() / TEST_SERVER_FILE, dir_ / "qz3waycc.so");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

TEST_F(ModuleClassObjectTest, CreatesObjectsOfAModule) {
    plat::Module module;
    ASSERT_TRUE(module.Load(dir_.string(), "qz3waycc.dll")) << module.ErrorText();
    auto canUnload = module.Function<plat::DllCanUnloadNowFn>("DllCanUnloadNow");
    ASSERT_NE(canUnload, nullptr);
    EXPECT_EQ(canUnload(), S_OK);

    // Declared after module, so an early return releases the object before the module variable is
    // destroyed.
    plat::ComPtr<ITestCounter> counter;
    ASSERT_EQ(plat::CreateModuleObject(module, CLSID_TestCounter, IID_ITestCounter,
                                       counter.ReleaseAndGetVoidAddressOf()),
              S_OK);
    EXPECT_EQ(counter->Next(), 1);
    EXPECT_EQ(canUnload(), S_FALSE);  // the module counts its own live objects
    counter.Reset();
    EXPECT_EQ(canUnload(), S_OK);

    void* out = reinterpret_cast<void*>(0x1234);
    EXPECT_EQ(plat::CreateModuleObject(module, GUID_NULL, IID_ITestCounter, &out),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(out, nullptr);
    out = reinterpret_cast<void*>(0x1234);
    EXPECT_EQ(plat::CreateModuleObject(module, CLSID_TestCounter, IID_ITestName, &out),
              E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
}

TEST_F(ModuleClassObjectTest, UnloadedModuleIsRefused) {
    plat::Module notLoaded;
    void* out = reinterpret_cast<void*>(0x1234);
    EXPECT_EQ(plat::GetModuleClassObject(notLoaded, CLSID_TestCounter, IID_IClassFactory, &out),
              HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(plat::GetModuleClassObject(notLoaded, CLSID_TestCounter, IID_IClassFactory, nullptr),
              E_POINTER);
}

}  // namespace
