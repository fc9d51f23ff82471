// The module pool with the project's own test module: each module loaded
// once and offered the host once, told at unload that the host goes, nothing
// loaded after the shut-down or from outside the module folder; and the host
// object's answers to modules.
#include "engine/video/export/module_pool.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "engine/video/export/host_comm_export.h"
#include "engine/video/export/tests/test_module/host_counting_probe.h"
#include "model/arrangement/project_info.h"
#include "platform/com/module_class_object.h"

namespace module_pool_test {
namespace {

namespace fs = std::filesystem;

class ModulePoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/module_pool_XXXXXX";
        folder_ = ::mkdtemp(pattern);
        fs::copy_file(TEST_HOST_COUNTING_MODULE, folder_ + "/host_counting.so");
        SetRegModuleFolder(folder_);
        SetHostCommObject(static_cast<IQZHostComm*>(&HostCommExport()));
        RestartModulePool();
    }
    void TearDown() override {
        RestartModulePool();
        SetHostCommObject(nullptr);
        SetRegModuleFolder("");
        fs::remove_all(folder_);
    }
    static IHostCountingProbe* Make(const char* name, uint32_t flags, HRESULT* result = nullptr) {
        void* out = nullptr;
        const HRESULT hr = CreateModuleObject(name, CLSID_HostCountingProbe, IID_IHostCountingProbe, &out, flags, nullptr);
        if (result != nullptr) *result = hr;
        return static_cast<IHostCountingProbe*>(out);
    }
    static int32_t Calls(IHostCountingProbe* probe) {
        int32_t calls = -1;
        probe->GetSetHostCalls(&calls);
        return calls;
    }
    std::string folder_;
};

TEST_F(ModulePoolTest, AModuleIsLoadedOnceAndOfferedTheHostOnce) {
    IHostCountingProbe* first = Make("host_counting.dll", kModuleThroughPool | kModuleSetHost);
    IHostCountingProbe* second = Make("host_counting.dll", kModuleThroughPool | kModuleSetHost);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ModulePoolLoadCount(), 1);
    EXPECT_EQ(Calls(first), 1);
    IUnknown* host = nullptr;
    first->GetHost(&host);
    EXPECT_EQ(host, static_cast<IUnknown*>(static_cast<IQZHostComm*>(&HostCommExport())));
    // The key is the caller's text: another spelling of the same file is a
    // second entry on the same loaded file.
    IHostCountingProbe* other = Make("host_counting.so", kModuleThroughPool | kModuleSetHost);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(ModulePoolLoadCount(), 2);
    EXPECT_EQ(Calls(other), 2);
    first->Release();
    second->Release();
    other->Release();
}

TEST_F(ModulePoolTest, TheShutDownTellsTheModulesAndRefusesEveryLaterLoad) {
    IHostCountingProbe* probe = Make("host_counting.dll", kModuleThroughPool | kModuleSetHost);
    ASSERT_NE(probe, nullptr);
    probe->Release();
    // A second handle of our own keeps the file mapped, to read the count after the pool let go.
    plat::Module kept;
    ASSERT_TRUE(kept.LoadFile(folder_ + "/host_counting.so"));
    EmptyModulePool();
    void* out = nullptr;
    ASSERT_EQ(plat::CreateModuleObject(kept, CLSID_HostCountingProbe, IID_IHostCountingProbe, &out), S_OK);
    auto* after = static_cast<IHostCountingProbe*>(out);
    EXPECT_EQ(Calls(after), 2);  // the offer, and the null host at unload
    IUnknown* host = reinterpret_cast<IUnknown*>(1);
    after->GetHost(&host);
    EXPECT_EQ(host, nullptr);
    after->Release();

    // After the shut-down: E_FAIL, and no module path is even looked up.
    const int lookups = ModulePoolLookupCount();
    HRESULT hr = S_OK;
    EXPECT_EQ(Make("host_counting.dll", kModuleThroughPool | kModuleSetHost, &hr), nullptr);
    EXPECT_EQ(hr, E_FAIL);
    EXPECT_EQ(ModulePoolLookupCount(), lookups);
    EXPECT_EQ(ModulePoolLoadCount(), 1);
    EmptyModulePool();  // a second shut-down does nothing
}

TEST_F(ModulePoolTest, NamesOutsideTheModuleFolderAreRefused) {
    HRESULT hr = S_OK;
    for (const char* name : {"../host_counting.dll", "sub/host_counting.dll", "missing.dll", ""}) {
        EXPECT_EQ(Make(name, kModuleThroughPool | kModuleSetHost, &hr), nullptr) << name;
        EXPECT_TRUE(FAILED(hr)) << name;
    }
    EXPECT_EQ(Make(nullptr, kModuleThroughPool, &hr), nullptr);
    EXPECT_EQ(hr, E_POINTER);
    // A full path is taken only when it names a loadable module file.
    EXPECT_EQ(Make("/etc/passwd", kModuleThroughPool | kModuleFullPath, &hr), nullptr);
    EXPECT_EQ(hr, E_FAIL);
    EXPECT_EQ(ModulePoolLoadCount(), 0);
    // Without the pool the module is loaded directly and still gets the host.
    IHostCountingProbe* direct = Make("host_counting.dll", 0);
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(ModulePoolLoadCount(), 0);
    direct->Release();
}

TEST(HostCommExport, DefaultFormatsAndParameters) {
    CQZHostCommExport& host = HostCommExport();
    ExportFormatSettings format = MakeFormatSettings();
    format.size = 63;
    format.groups = kSettingsGroupSize;
    EXPECT_EQ(host.GetDefaultFormat(nullptr, &format, 0), E_FAIL);
    EXPECT_EQ(format.width, 0);
    auto wave = std::make_unique<ProjektInfo>();
    std::memset(wave.get(), 0, sizeof *wave);
    wave->pi_Type = PI_TYPE_WAVE;
    format = MakeFormatSettings();
    format.groups = kSettingsGroupSize | kSettingsGroupVideoNorm | kSettingsGroupChannels;
    EXPECT_EQ(host.GetDefaultFormat(wave.get(), &format, 0), S_FALSE);
    EXPECT_EQ(format.width, 720);
    EXPECT_TRUE(format.height == 576 || format.height == 480);
    EXPECT_EQ(format.videoNorm, format.height == 576 ? 1u : 2u);
    EXPECT_EQ(format.channels, 2u);
    auto movie = std::make_unique<ProjektInfo>();
    std::memset(movie.get(), 0, sizeof *movie);
    movie->pi_Type = PI_TYPE_VIRTUAL;
    movie->pi_Res[0] = 352;
    movie->pi_Res[1] = 288;
    movie->pi_FrameRate = 12.5;
    format = MakeFormatSettings();
    format.groups = kSettingsGroupSize | kSettingsGroupFrameRate | kSettingsGroupVideoNorm | kSettingsGroupFieldOrder;
    EXPECT_EQ(host.GetDefaultFormat(movie.get(), &format, 0), S_OK);
    EXPECT_EQ(format.width, 352);
    EXPECT_EQ(format.frameRate, 12.5);
    EXPECT_EQ(format.videoNorm, 1u);
    EXPECT_NE(format.groups & kSettingsGroupFieldOrder, 0u);  // no media that is likely interlaced
    EXPECT_EQ(format.fieldOrder, 0u);
    EXPECT_EQ(VideoNormOfFrameSize(1920, 1088), 2u);
    EXPECT_EQ(VideoNormOfFrameSize(640, 480), 0u);

    // Texts: the size is learnt, the exact size copies, one byte less is refused.
    uint32_t type = 0, size = 0;
    EXPECT_EQ(host.GetParameter(kHostParamInternalName, nullptr, nullptr, &size, 0), E_INVALIDARG);
    ASSERT_EQ(host.GetParameter(kHostParamRegModuleFolder, &type, nullptr, &size, 0), S_OK);
    EXPECT_EQ(type, kParameterText);
    EXPECT_EQ(size, RegModuleFolder().size() + 1);
    std::string text(size, 'x');
    EXPECT_EQ(host.GetParameter(kHostParamRegModuleFolder, &type, text.data(), &size, 0), S_OK);
    EXPECT_STREQ(text.c_str(), RegModuleFolder().c_str());
    --size;
    EXPECT_EQ(host.GetParameter(kHostParamRegModuleFolder, &type, text.data(), &size, 0), E_INVALIDARG);
    // Format support codes.
    for (const auto& [code, answer] : {std::pair<uint8_t, HRESULT>{16, S_FALSE}, {9, S_OK}, {0, E_FAIL}, {28, E_FAIL}}) {
        uint32_t value = code, t = kParameterInteger, s = 4;
        EXPECT_EQ(host.GetParameter(kHostParamFormatSupport, &t, &value, &s, 0), answer) << int(code);
    }
    EXPECT_EQ(host.GetParameter(4, &type, nullptr, &size, 0), E_NOTIMPL);
    EXPECT_EQ(host.GetParameter(99, &type, nullptr, &size, 0), E_INVALIDARG);
    EXPECT_EQ(host.SetParameter(kHostParamLogText, kParameterText, "", 1, 0), E_FAIL);
    EXPECT_EQ(host.SetParameter(kHostParamLogText, kParameterText, "module says hello", 18, 0), S_OK);
    EXPECT_EQ(host.Log(3, 0, "x"), E_FAIL);
    EXPECT_EQ(host.Log(1, 1, nullptr), E_FAIL);
    EXPECT_EQ(host.Log(2, 0, "plug-in line"), S_OK);
    // One identity, counted references.
    void* face = nullptr;
    ASSERT_EQ(host.QueryInterface(IID_IQZParameter, &face), S_OK);
    EXPECT_EQ(face, static_cast<IQZParameter*>(&host));
    static_cast<IUnknown*>(face)->Release();
    EXPECT_EQ(host.QueryInterface(IID_IQZVideoExport, &face), E_NOINTERFACE);
    void* kind = reinterpret_cast<void*>(1);
    EXPECT_EQ(host.GetHostObject(2, &kind), S_OK);
    EXPECT_EQ(kind, nullptr);
    EXPECT_EQ(host.GetHostObject(1, nullptr), E_FAIL);
}

}  // namespace
}  // namespace module_pool_test
