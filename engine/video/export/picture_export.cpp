#include "engine/video/export/picture_export.h"

#include <cstring>
#include <new>

#include "engine/video/export/export_values.h"
#include "model/arrangement/project_info.h"
#include "model/records/project_services.h"

namespace {

PictureExportSettings DefaultSettings() {
    PictureExportSettings s{};
    s.firstWord = 4;
    s.width = 320;
    s.height = 240;
    s.aspectRatio = 4.0 / 3.0;
    s.jpegQuality = -1;
    return s;
}

}  // namespace

CPictureExport::CPictureExport() : VideoExport(0), settings_(DefaultSettings()) {}

HRESULT CPictureExport::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_IQZVideoExport)
        *out = static_cast<IQZVideoExport*>(this);
    else if (iid == IID_IQZStatus)
        *out = static_cast<IQZStatus*>(this);
    else if (iid == IID_IQZExportSettings)
        *out = static_cast<IQZExportSettings*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

void CPictureExport::ResetSettings(uint32_t kind) {
    settings_ = DefaultSettings();
    settings_.pictureKind = kind == 0 ? kPictureKindJpeg : kind;
    const ProjektInfo* pi = ProjectServices().GetCurrentPI();
    if (pi == nullptr) return;
    int32_t width = pi->pi_Res[0];
    int32_t height = pi->pi_Res[1];
    double aspect = pi->pi_AspectRatio;
    video_export::FitExportSizeToAspect(&width, &height, &aspect, 2);
    settings_.width = width;
    settings_.height = height;
    settings_.aspectRatio = width > 0 && height > 0 ? double(width) / double(height) : 4.0 / 3.0;
}

HRESULT CPictureExport::GetStatus(void* block, int64_t* size, uint32_t) {
    if (size == nullptr) return E_POINTER;
    if (block == nullptr) {
        *size = sizeof settings_;
        return S_OK;
    }
    if (*size != static_cast<int64_t>(sizeof settings_)) return E_INVALIDARG;
    std::memcpy(block, &settings_, sizeof settings_);
    return S_OK;
}

HRESULT CPictureExport::SetStatus(const void* block, int64_t size, uint32_t flags) {
    if ((flags & kStatusResetToDefaults) != 0) {
        ResetSettings(0);
        return S_OK;
    }
    if (block == nullptr || size != static_cast<int64_t>(sizeof settings_)) return E_INVALIDARG;
    std::memcpy(&settings_, block, sizeof settings_);
    return S_OK;
}

IQZVideoExport* CreatePictureExport() { return CreatePictureExportOfKind(0); }

IQZVideoExport* CreatePictureExportOfKind(uint32_t kind) {
    auto* exporter = new (std::nothrow) CPictureExport();
    if (exporter == nullptr) return nullptr;
    exporter->ResetSettings(kind);
    exporter->AddRef();
    return exporter;
}
