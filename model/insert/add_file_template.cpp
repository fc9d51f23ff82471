// The template insert mode: the material goes into the clip, then into the
// placeholder at the place or the selected one; files opened into a template.

#include "model/insert/add_file_template.h"

#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/placement/add_file_log.h"
#include "model/records/project_services.h"
#include "model/templates/template_fill.h"
#include "model/templates/template_placeholders.h"

namespace {

// The file load flag of material meant for a template.
constexpr uint32_t kTemplateFileLoadFlag = 0x8000;

// Includes the null test, so the callers can pass their target unchecked.
bool TrackInside(const ProjektInfo* pi, int32_t track) {
    return pi != nullptr && track >= 0 && track < pi->pi_SampleInfoCount;
}

}  // namespace

// Fills the placeholder at the drop place with one file. Only S_OK leads to FinishAdd; every other
// answer of ReplacePlaceholderAt goes back unchanged, so the caller can recognise
// kTemplateNotAPlaceholder and fall back to another mode.
HRESULT CAddFileToTemplateArrangement::Add(const FileToAdd& file, ProjektInfo* target, int32_t position,
                                           int32_t track, uint32_t flags) {
    if (!TrackInside(target, track)) return E_INVALIDARG;
    CVirtClipUse use(m_clip);
    // The load flag is set only when the caller asks for it with kAddTemplateLoadFlag; otherwise
    // the file is loaded with no flags.
    const uint32_t loadFlags = (flags & kAddTemplateLoadFlag) != 0 ? kTemplateFileLoadFlag : 0;
    if (FAILED(m_clip.AddFile(file, 0, 0, loadFlags))) return E_FAIL;
    // The fill itself runs with kAddNoUndo, while FinishAdd receives the caller's flags without
    // that addition.
    const HRESULT filled = ReplacePlaceholderAt(m_clip, target, position, track, flags | kAddNoUndo);
    if (filled == S_OK) FinishAdd(target, flags);
    return filled;
}

// Several files are staged in the clip together and handed over in a single fill, not one
// placeholder search per file. A single path takes the one-file overload, which also looks at
// kAddTemplateLoadFlag.
HRESULT CAddFileToTemplateArrangement::Add(std::span<const std::string> paths, ProjektInfo* target,
                                           int32_t position, int32_t track, uint32_t flags) {
    if (paths.empty()) return S_FALSE;
    if (paths.size() == 1) {
        FileToAdd file;
        file.path = paths.front();
        return Add(file, target, position, track, flags);
    }
    if (!TrackInside(target, track)) return E_INVALIDARG;
    CVirtClipUse use(m_clip);
    if (FAILED(m_clip.AddFiles(paths))) return E_FAIL;
    const HRESULT filled = ReplacePlaceholderAt(m_clip, target, position, track, flags | kAddNoUndo);
    if (filled == S_OK) FinishAdd(target, flags);
    return filled;
}

// Expects the caller to have loaded m_clip and to hold its CVirtClipUse until this returns, since
// the fill reads the material from the clip. As with the drops, FinishAdd follows S_OK only.
HRESULT CAddFileToTemplateArrangement::FillSelected(ProjektInfo* pi, uint32_t flags) {
    const HRESULT filled = ReplaceSelectedPlaceholder(m_clip, pi, flags | kAddNoUndo);
    if (filled == S_OK) FinishAdd(pi, flags);
    return filled;
}

HRESULT CAddFileToTemplateArrangement::Add(const FileToAdd& file, uint32_t flags) {
    ProjektInfo* pi = ProjectServices().GetCurrentPI();
    if (pi == nullptr) return E_FAIL;
    CVirtClipUse use(m_clip);
    if (FAILED(m_clip.AddFile(file, 0, 0, 0))) return E_FAIL;
    return FillSelected(pi, flags);
}

HRESULT CAddFileToTemplateArrangement::Add(std::span<const std::string> paths, uint32_t flags) {
    if (paths.empty()) return S_FALSE;
    if (paths.size() == 1) {
        FileToAdd file;
        file.path = paths.front();
        return Add(file, flags);
    }
    ProjektInfo* pi = ProjectServices().GetCurrentPI();
    // Checked before the clip is touched, so without a current project no file is loaded.
    if (pi == nullptr) return E_FAIL;
    CVirtClipUse use(m_clip);
    if (FAILED(m_clip.AddFiles(paths))) return E_FAIL;
    return FillSelected(pi, flags);
}

HRESULT CAddFileToTemplateArrangement::Add(const SourceRange& range, uint32_t flags) {
    ProjektInfo* pi = ProjectServices().GetCurrentPI();
    if (pi == nullptr) return E_FAIL;
    CVirtClipUse use(m_clip);
    if (FAILED(m_clip.AddFilesToClip(range))) return E_FAIL;
    return FillSelected(pi, flags);
}

// Position and track are ignored; the selected placeholder of the target decides where the
// projects go.
HRESULT CAddFileToTemplateArrangement::Add(std::span<ProjektInfo* const> projects, ProjektInfo* target,
                                           int32_t /*position*/, int32_t /*track*/, uint32_t flags) {
    if (projects.empty() || !IsShownProjekt(target)) return E_INVALIDARG;
    CVirtClipUse use(m_clip);
    if (FAILED(m_clip.AddProjects(projects))) return E_FAIL;
    return FillSelected(target, flags);
}

HRESULT CAddFileToTemplateArrangement::Add(std::span<ProjektInfo* const> projects, uint32_t flags) {
    ProjektInfo* pi = ProjectServices().GetCurrentPI();
    if (pi == nullptr) return E_FAIL;
    // The position and track only complete the argument list, as the overload called here does not
    // use them.
    return Add(projects, pi, TrackContentEnd(pi, 0), 0, flags);
}

// Picks the placeholder, then sends the files through a freshly created template adder. The result
// is 0 if the project is no template, the list is empty or no placeholder is found.
int AddFilesToTemplate(ProjektInfo* pi, std::span<const std::string> paths, int withUndo) {
    if (!IsTemplateProjekt(pi) || paths.empty()) return 0;
    PlayListEntry* placeholder = FindFirstSelectedPlaceholder(pi);
    if (placeholder == nullptr) placeholder = FindLastPlaceholderOfTrack(pi, 0);
    if (placeholder == nullptr) return 0;
    IAddFileToArrangement* adder = nullptr;
    // Both the result and the pointer are tested, because the pointer is used straight away below.
    if (FAILED(CreateAddFileToArrangement(CLSID_AddFileTemplate, &adder)) || adder == nullptr)
        return 0;
    IArrangerServices& keys = ArrangerServices();
    uint32_t flags = kTemplateBySelection | kTemplateFromOpen;
    // The modifier keys are read now and travel as flags, so the adder sees their state at the
    // time of this call.
    if (keys.IsShiftDown()) flags |= kAddShift;
    if (keys.IsCtrlDown()) flags |= kAddCtrl;
    if (withUndo == 0) flags |= kAddNoUndo;
    const HRESULT added = adder->Add(paths, pi, placeholder->ple_StartZeit, 0, flags);
    // The adder belongs to this function and is released whatever Add answered; the result was
    // saved before.
    adder->Release();
    // Only S_OK counts as taken. S_FALSE and kTemplateNotAPlaceholder give 0 just like an error.
    return added == S_OK ? 1 : 0;
}
