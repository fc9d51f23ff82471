// The export proxy in front of the built-in wave exporter: it offers the
// target's interfaces only, forwards every call, answers E_FAIL without a
// target, and gives its references back.
#include <gtest/gtest.h>

#include "engine/video/export/export_proxy.h"
#include "engine/video/export/wave_exporter.h"

namespace export_proxy_test {
namespace {

int References(IUnknown* object) {
    object->AddRef();
    return static_cast<int>(object->Release());
}

TEST(ExportProxy, ForwardsToTheInterfacesItsTargetHasOnly) {
    CExportProxy* proxy = CExportProxy::Create();
    ASSERT_NE(proxy, nullptr);
    void* out = nullptr;
    // Without a target: only the proxy itself.
    EXPECT_EQ(proxy->QueryInterface(IID_IQZVideoExport, &out), E_NOINTERFACE);
    EXPECT_EQ(proxy->QueryInterface(IID_IQZStatus, &out), E_NOINTERFACE);
    ASSERT_EQ(proxy->QueryInterface(IID_IUnknown, &out), S_OK);
    static_cast<IUnknown*>(out)->Release();
    MediaFormatInfo info = MakeFormatRequest(kFormatGroupsAll);
    EXPECT_EQ(proxy->GetExportInfo(&info, nullptr), E_FAIL);
    EXPECT_EQ(proxy->GetStatus(nullptr, nullptr, 0), E_FAIL);

    CWAVExport* wav = CWAVExport::Create();
    ASSERT_NE(wav, nullptr);
    const int before = References(static_cast<IQZVideoExport*>(wav));
    ASSERT_EQ(proxy->SetExporter(wav, 0), S_OK);
    // The wave exporter has a status and settings face, no splitter and no bit rate.
    IQZStatus* status = nullptr;
    ASSERT_EQ(proxy->QueryInterface(IID_IQZStatus, reinterpret_cast<void**>(&status)), S_OK);
    EXPECT_EQ(static_cast<void*>(status), static_cast<void*>(static_cast<IQZStatus*>(proxy)));
    ASSERT_EQ(proxy->QueryInterface(IID_IQZExportSettings, &out), S_OK);
    static_cast<IUnknown*>(out)->Release();
    EXPECT_EQ(proxy->QueryInterface(IID_IQZExportFileSplitter, &out), E_NOINTERFACE);
    EXPECT_EQ(proxy->QueryInterface(IID_IQZBitrateInfoAndControl, &out), E_NOINTERFACE);
    EXPECT_EQ(proxy->SplitNow(), E_FAIL);

    // Calls reach the target: the proxy describes itself as the target does.
    MediaFormatInfo direct = MakeFormatRequest(kFormatGroupsAll);
    ASSERT_EQ(wav->GetExportInfo(&direct, nullptr), S_OK);
    ASSERT_EQ(proxy->GetExportInfo(&info, nullptr), S_OK);
    EXPECT_EQ(info.formatCode, direct.formatCode);
    EXPECT_STREQ(info.description, direct.description);
    int64_t size = 0;
    int64_t directSize = 0;
    EXPECT_EQ(status->GetStatus(nullptr, &size, 0), wav->GetStatus(nullptr, &directSize, 0));
    EXPECT_EQ(size, directSize);

    // The target goes: an interface taken before answers E_FAIL, and the target has its references back.
    ASSERT_EQ(proxy->SetExporter(nullptr, 0), S_OK);
    EXPECT_EQ(status->GetStatus(nullptr, &size, 0), E_FAIL);
    EXPECT_EQ(References(static_cast<IQZVideoExport*>(wav)), before);
    status->Release();
    ASSERT_EQ(proxy->SetExporter(wav, 0), S_OK);
    ASSERT_EQ(proxy->SetExporter(wav, 0), S_OK) << "the same target twice";
    proxy->Release();
    EXPECT_EQ(References(static_cast<IQZVideoExport*>(wav)), before);
    wav->Release();
}

}  // namespace
}  // namespace export_proxy_test
