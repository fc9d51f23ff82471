/*
 * Writes single pictures as bitmap or JPEG files behind the interface of a video exporter. The
 * settings record holds kind, size, aspect ratio and JPEG quality: ResetSettings fills it from
 * defaults and the current project, DoWithSettings and SetStatus change it, and GetExportInfo
 * reports from it. InitWriter has to succeed before WriteVideoFrame, since it settles the kind and
 * the file name. Each frame goes to that same name, so a later frame replaces the earlier one. A
 * picture's dimensions come from the header of its frame; the settings give the writer only kind
 * and quality.
 */
#include "engine/video/export/picture_export.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include <sys/stat.h>

#include "core/text/string_table.h"
#include "engine/video/bitmaps/picture_files.h"
#include "engine/video/export/export_choice_lists.h"
#include "engine/video/export/export_module_params.h"
#include "engine/video/export/export_values.h"
#include "model/arrangement/project_info.h"
#include "model/records/project_services.h"

namespace {

// The value initialisation leaves pictureKind at 0, no chosen format; ResetSettings puts a kind in
// afterwards.
PictureExportSettings DefaultSettings() {
    PictureExportSettings s{};
    s.firstWord = 4;
    s.width = 320;
    s.height = 240;
    s.aspectRatio = 4.0 / 3.0;
    s.jpegQuality = -1;
    return s;
}

bool IsBitmapKind(uint32_t low) { return low == kPictureKindBitmap || low == kPictureKindSmallBitmap; }
bool IsJpegKind(uint32_t low) { return low == kPictureKindJpeg || low == kPictureKindSmallJpeg; }
// A used-up quota and the file size limit count as a full disk too, so the caller gets
// kExportModuleDiskFull for all three.
bool IsDiskFullError(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

}  // namespace

HRESULT CPictureExport::GetExportInfo(MediaFormatInfo* info, PrivateBlockDescriptor*) {
    if (info == nullptr) return S_OK;
    // Read before the next statement overwrites the record, which carries both the request and the
    // answer. From there on the mask grows with each group that is filled.
    const uint32_t asked = RequestedFormatGroups(*info);
    *info = MakeFormatRequest(0);
    // Only the low byte names the format; the higher bits of pictureKind are carried along and
    // must be masked off before comparing.
    const uint32_t low = settings_.pictureKind & 0xFF;
    info->formatCode = kExportFormatPictures;
    info->mask = kFormatGroupCode;
    if (asked == kFormatGroupCode) return S_OK;
    if ((asked & kFormatGroupProperties) != 0) {
        info->properties = kPictureExportProperties;
        info->mask |= kFormatGroupProperties;
    }
    if ((asked & kFormatGroupFrame) != 0) {
        info->frame[2] = settings_.width;
        info->frame[3] = settings_.height;
        info->mask |= kFormatGroupFrame;
    }
    if ((asked & kFormatGroupAspect) != 0) {
        info->aspectRatio = settings_.aspectRatio;
        info->mask |= kFormatGroupAspect;
    }
    if ((asked & kFormatGroupFrameRate) != 0) {
        info->frameRate = 25.0;
        info->mask |= kFormatGroupFrameRate;
    }
    if ((asked & kFormatGroupFieldOrder) != 0) {
        info->fieldOrder = 0;
        info->mask |= kFormatGroupFieldOrder;
    }
    if ((asked & kFormatGroupExtension) != 0) {
        std::snprintf(info->extension, sizeof info->extension, "%s",
                      IsBitmapKind(low) ? "bmp" : IsJpegKind(low) ? "jpg" : "");
        info->mask |= kFormatGroupExtension;
    }
    if ((asked & kFormatGroupDescription) != 0) {
        std::string text = IsBitmapKind(low) ? "Bitmap " : IsJpegKind(low) ? "JPG " : "";
        text += "Export\r\n" + std::to_string(settings_.width) + "x" + std::to_string(settings_.height) + " ";
        // The ratio is added to the text only when it differs from width by height: 640 x 480 at
        // 4:3 shows none, while 720 x 576 is 1.25 against 1.3333 and shows it. A height of 0 gives
        // -1, which avoids the division and matches no positive ratio.
        const double shape = settings_.height > 0 ? double(settings_.width) / double(settings_.height) : -1.0;
        if (std::fabs(shape - settings_.aspectRatio) >= 0.000001)
            text += "(" + FormatAspectRatioText(settings_.aspectRatio) + " " + LoadStringLogged(7318) + ")";
        std::snprintf(info->description, sizeof info->description, "%s", text.c_str());
        info->mask |= kFormatGroupDescription;
    }
    return S_OK;
}

// The format arguments are ignored. Flags of 0x100 on an exporter whose kind ends in 0x02 give
// 0x102: new high bits, old format. The kind is stored even when the call then fails.
HRESULT CPictureExport::InitWriter(const char* fileName, const BITMAPINFOHEADER*, int64_t, const AudioWaveFormat*,
                                   uint32_t flags) {
    // Flags without a format keep the exporter's own (a bitmap class's bitmaps).
    settings_.pictureKind = (flags & 0xFF) != 0 ? flags : (flags | (settings_.pictureKind & 0xFF));
    // Cleared before the checks, so that after a failed call WriteVideoFrame answers E_UNEXPECTED
    // and does not write to the previous name.
    fileName_.clear();
    if (fileName == nullptr || fileName[0] == '\0') return E_FAIL;
    // Only the formats it writes: anything else would end in no file at all.
    const uint32_t low = settings_.pictureKind & 0xFF;
    if (!IsBitmapKind(low) && !IsJpegKind(low)) return E_INVALIDARG;
    // At most 259 bytes of the name are kept.
    fileName_.assign(fileName, strnlen(fileName, 259));
    return S_OK;
}

// Expects a header with the pixels directly behind it, with no colour table between them. The byte
// count is zeroed first, so every failure reports 0.
HRESULT CPictureExport::WriteVideoFrame(uint32_t, int64_t, const void* bitmap, uint32_t* bytesWritten, uint32_t) {
    if (bytesWritten != nullptr) *bytesWritten = 0;
    if (bitmap == nullptr) return E_FAIL;
    if (fileName_.empty()) return E_UNEXPECTED;
    BitmapInfoHeader header;
    std::memcpy(&header, bitmap, sizeof header);
    const auto* pixels = static_cast<const uint8_t*>(bitmap) + sizeof header;
    // The picture is complete beside the target before it takes its name.
    const std::string part = fileName_ + ".part";
    const uint32_t low = settings_.pictureKind & 0xFF;
    // The error number is read after a failure, and a stale ENOSPC from an earlier call would be
    // taken for a full disk.
    errno = 0;
    // The two writers report success differently: the bitmap one with 0, the JPEG one with a true
    // value.
    const bool written = IsBitmapKind(low) ? vidcraft::video::SaveDIBAsBMPFile(part, &header, pixels) == 0
                                           : vidcraft::video::SaveDIBAsJPEGFile(part, &header, pixels, settings_.jpegQuality);
    // Saved at once, before a later call can change it.
    const int error = errno;
    if (!written || std::rename(part.c_str(), fileName_.c_str()) != 0) {
        // If the picture was written, the rename failed and errno is its reason; otherwise the
        // writer's saved error counts. Only the partial file is removed, so an earlier picture
        // under the final name survives.
        const int why = written ? errno : error;
        std::remove(part.c_str());
        return IsDiskFullError(why) ? kExportModuleDiskFull : E_FAIL;
    }
    struct stat st {};
    // If the size cannot be read the count stays 0, yet the call succeeds because the picture is
    // in place.
    if (bytesWritten != nullptr && ::stat(fileName_.c_str(), &st) == 0) *bytesWritten = static_cast<uint32_t>(st.st_size);
    return S_OK;
}

// The code holds the group in bits 8 to 19 and the action in the low byte. Check tests the values,
// Set tests and stores them, and both answer S_FALSE for values that are not allowed. On success
// the group word names the group that was handled.
HRESULT CPictureExport::DoWithSettings(ExportFormatSettings* settings, uint32_t code) {
    if (settings == nullptr) return E_POINTER;
    const uint32_t group = code & 0xFFF00;
    const uint32_t action = code & 0xFF;
    if (group == kSettingsGroupCapabilities && action == kSettingsGet) {
        settings->capabilities[2] = 0x3500000;
        settings->groups = kSettingsGroupCapabilities;
        return S_OK;
    }
    if (group == kSettingsGroupSize) {
        if (action == kSettingsGet) {
            settings->width = settings_.width;
            settings->height = settings_.height;
            settings->groups = kSettingsGroupSize;
            return S_OK;
        }
        if (action != kSettingsCheck && action != kSettingsSet) return E_FAIL;
        if (video_export::IsInvalidExportSize(settings->width, settings->height)) return S_FALSE;
        // Setting a size also replaces the aspect ratio by width over height, so 720 x 576 gives
        // 1.25. A caller that wants another ratio must set it after the size.
        if (action == kSettingsSet) {
            settings_.width = settings->width;
            settings_.height = settings->height;
            settings_.aspectRatio = settings->width > 0 && settings->height > 0
                                        ? double(settings->width) / double(settings->height)
                                        : 4.0 / 3.0;
        }
        settings->groups = kSettingsGroupSize;
        return S_OK;
    }
    if (group == kSettingsGroupAspect) {
        if (action == kSettingsGet) {
            settings->aspectRatio = settings_.aspectRatio;
            settings->groups = kSettingsGroupAspect;
            return S_OK;
        }
        if (action != kSettingsCheck && action != kSettingsSet) return E_FAIL;
        if (video_export::IsInvalidAspectRatio(settings->aspectRatio)) return S_FALSE;
        if (action == kSettingsSet) settings_.aspectRatio = settings->aspectRatio;
        settings->groups = kSettingsGroupAspect;
        return S_OK;
    }
    return E_FAIL;
}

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

// Kind 0 stands for JPEG. Without a current project the 320 x 240 defaults remain.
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
    // Computed from the fitted size and not taken from the aspect variable, so the ratio always
    // agrees with the stored width and height.
    settings_.aspectRatio = width > 0 && height > 0 ? double(width) / double(height) : 4.0 / 3.0;
}

// A null block learns the size; a real block must come with exactly that size, and the record is
// copied out byte for byte.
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
    // The reset flag wins over the block, which may then be null.
    if ((flags & kStatusResetToDefaults) != 0) {
        ResetSettings(0);
        return S_OK;
    }
    if (block == nullptr || size != static_cast<int64_t>(sizeof settings_)) return E_INVALIDARG;
    // A stored block is checked as the settings calls check their values: the
    // engine sizes its pictures from them.
    decltype(settings_) stored{};
    // Copied to a local first, so a refused block leaves the current settings untouched. The copy
    // also avoids reading through a pointer that may not be aligned.
    std::memcpy(&stored, block, sizeof stored);
    // Sizes from 1 to 32768 pass. The finite test is needed because a NaN ratio would slip through
    // the comparison with 0. The picture kind is not checked here; InitWriter does that.
    if (stored.width <= 0 || stored.height <= 0 || stored.width > 32768 || stored.height > 32768 ||
        !std::isfinite(stored.aspectRatio) || stored.aspectRatio <= 0.0)
        return E_INVALIDARG;
    settings_ = stored;
    return S_OK;
}

IQZVideoExport* CreatePictureExport() { return CreatePictureExportOfKind(0); }

// The caller receives one reference and gives it back with Release; null means there was no
// memory.
IQZVideoExport* CreatePictureExportOfKind(uint32_t kind) {
    auto* exporter = new (std::nothrow) CPictureExport();
    if (exporter == nullptr) return nullptr;
    exporter->ResetSettings(kind);
    exporter->AddRef();
    return exporter;
}
