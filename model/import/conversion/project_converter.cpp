// Converting media files through a temporary arrangement.

#include "model/import/conversion/project_converter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/log/logger.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/import/conversion/conversion_services.h"
#include "model/import/load_file_as_object.h"
#include "model/loading/project_loader.h"
#include "model/media/project_file_name.h"
#include "model/objects/object_queries.h"
#include "model/projects/project_close.h"
#include "model/records/project_services.h"

namespace {

constexpr uint32_t kConversionObjectFlags = 0x41400;
constexpr int kMaxNumberedName = 998;

bool Exists(const std::string& path) {
    std::error_code ec;
    // Looks at the link itself and not at its target, so a dangling link also counts as a taken
    // name.
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// The temporary arrangement of one conversion, deleted with the object.
class ConversionProject {
public:
    ConversionProject() {
        // The projects open now are noted before anything is created; the destructor closes
        // whatever is on the list beyond them.
        if (SampleBase* root = GetSampleBase())
            for (auto* w = ListFirstAs<ProjektInfo>(&root->sb_ProjektList); w != nullptr; w = ListNextAs(w))
                openBefore_.push_back(w);
        ProjektParams params;
        params.Init();
        // This string must live until CreateProjekt returns, because the parameters hold only its
        // c_str() pointer.
        std::string folder;
        if (ProjektInfo* current = ProjectServices().GetCurrentPI()) folder = current->pi_DirName;
        params.pp_FileName = "_ConversionProject";
        params.pp_DirName = folder.c_str();
        params.pp_Type = PI_TYPE_VIRTUAL;
        params.pp_TrackCount = 2;
        params.pp_Rate = GetDefaultSampleRate();
        params.sp_Size = params.pp_Rate * 8;
        params.sp_Bits = 16;
        params.sp_Flags = PI_CREATE_VIRTUAL;
        pi_ = CreateProjekt(&params, CPO_KEEP_DRAW_MODE_OPTION);
    }
    // The arrangement goes, and so do the media it opened (when nobody else uses them).
    ~ConversionProject() {
        if (pi_ != nullptr) DeleteProjekt(pi_);
        SampleBase* root = GetSampleBase();
        if (root == nullptr) return;
        // Gathered first and closed afterwards, because closing a project while walking the list
        // could break the walk.
        std::vector<ProjektInfo*> opened;
        for (auto* w = ListFirstAs<ProjektInfo>(&root->sb_ProjektList); w != nullptr; w = ListNextAs(w))
            if (std::find(openBefore_.begin(), openBefore_.end(), w) == openBefore_.end()) opened.push_back(w);
        for (ProjektInfo* w : opened) CloseProjekt(w);
    }
    // A copy would delete the same arrangement twice.
    ConversionProject(const ConversionProject&) = delete;
    ConversionProject& operator=(const ConversionProject&) = delete;

    // The source placed alone at 0 of track 0; its object, or null.
    PlayListEntry* Load(const std::string& source) {
        // Also catches a failed creation, so an object returned from here implies that get() is
        // not null, which both conversions rely on.
        if (pi_ == nullptr || source.empty()) return nullptr;
        return LoadFileAsObject(source.c_str(), source.c_str(), 0, 0, pi_, 2, 1, kConversionObjectFlags, 0, -1);
    }
    ProjektInfo* get() const { return pi_; }

private:
    ProjektInfo* pi_ = nullptr;
    std::vector<ProjektInfo*> openBefore_;
};

}  // namespace

std::string MakeConversionMpegName(const std::string& folder, const std::string& title) {
    std::string dir = folder;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    std::string name = dir + title + ".MPG";
    // If "Clip.MPG" is taken, the search goes on with "Clip_001.MPG", "Clip_002.MPG" and so on,
    // and stops at the first free name.
    for (int n = 1; n <= kMaxNumberedName && Exists(name); ++n) {
        char number[16];
        std::snprintf(number, sizeof number, "_%03d", n);
        name = dir + title + number + ".MPG";
    }
    return name;
}

HRESULT CProjectConverter::Convert(int type, std::string& target, const std::string& source, int capitalize) {
    // Checked before the temporary arrangement is built, so an unsupported type costs nothing.
    if (type != kConvertToWav) return E_FAIL;  // 2 and 4 are known, but never converted
    ConversionProject conversion;
    PlayListEntry* object = conversion.Load(source);
    if (object == nullptr) {
        TraceLevel(4, "Convert: %s could not be loaded for conversion\n", source.c_str());
        return E_FAIL;
    }
    ProjektInfo* pi = conversion.get();
    // The mixdown runs to the end of the last object, not over the size given when the temporary
    // project was created. An end of 0 or less means there is nothing to mix and fails below.
    const int64_t end = GetEndOfLastObject(pi, 1);
    CProjectFileName name(target);
    if (capitalize == 1) name.CapitalizeTitle();
    const std::string path = name.Folder() + name.Title() + ".WAV";
    if (end <= 0 || !ConversionServices().WriteWaveMixdown(pi, path, end)) {
        TraceLevel(4, "Convert: %s not written\n", path.c_str());
        return E_FAIL;
    }
    // Changed only on success; after a failure the caller still has the name it passed in.
    target = path;
    return S_OK;
}

HRESULT CProjectConverter::ConvertToMpeg(std::string& outName, const std::string& source) {
    // Cleared first, so outName is empty after a failure. It must not be the same string as
    // source, which is still needed below.
    outName.clear();
    ConversionProject conversion;
    PlayListEntry* object = conversion.Load(source);
    if (object == nullptr) return E_FAIL;
    ProjektInfo* pi = conversion.get();
    const std::string name = MakeConversionMpegName(pi->pi_DirName, CProjectFileName(source).Title());
    const HRESULT hr = ConversionServices().ExportMpeg(pi, name, 0, GetEndOfLastObject(pi, 1));
    if (hr == S_OK) outName = name;
    return hr;
}

HRESULT CProjectConverter::ConvertAndOpen(std::string& outName, ProjektInfo** out, const std::string& source) {
    if (out != nullptr) *out = nullptr;
    const HRESULT hr = ConvertToMpeg(outName, source);
    // ConvertToMpeg has returned, so its temporary arrangement is already gone and the project
    // opened here is not closed along with it. The result still reports the export alone, so look
    // at *out for the outcome of the load.
    if (hr == S_OK && out != nullptr)
        *out = LoadProject(outName.c_str(), 5, ProjectServices().GetCurrentPI(), 0, 0, -1, 120.0f, nullptr);
    return hr;
}
