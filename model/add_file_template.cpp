// The template insert mode: the material goes into the clip, then into the
// placeholder at the place or the selected one.

#include "model/add_file_template.h"

#include "model/add_file_log.h"
#include "model/projekt_host.h"
#include "model/projekt_info.h"
#include "model/template_fill.h"

namespace {

// The file load flag of material meant for a template.
constexpr uint32_t kTemplateFileLoadFlag = 0x8000;

// Also false for a null project, so callers need no null test of their own. Valid tracks run from
// 0 to pi_SampleInfoCount - 1.
bool TrackInside(const ProjektInfo* pi, int32_t track) {
    return pi != nullptr && track >= 0 && track < pi->pi_SampleInfoCount;
}

}  // namespace

HRESULT CAddFileToTemplateArrangement::Add(const FileToAdd& file, ProjektInfo* target, int32_t position,
                                           int32_t track, uint32_t flags) {
    if (!TrackInside(target, track)) return E_INVALIDARG;
    // Stays in scope until the return, so it spans both loading the clip and filling the
    // placeholder from it.
    CVirtClipUse use(m_clip);
    const uint32_t loadFlags = (flags & kAddTemplateLoadFlag) != 0 ? kTemplateFileLoadFlag : 0;
    if (FAILED(m_clip.AddFile(file, 0, 0, loadFlags))) return E_FAIL;
    const HRESULT filled = ReplacePlaceholderAt(m_clip, target, position, track, flags | kAddNoUndo);
    // Tests for S_OK and not SUCCEEDED, because S_FALSE is a success code too and must not lead to
    // FinishAdd. FinishAdd gets the caller's flags without the added kAddNoUndo.
    if (filled == S_OK) FinishAdd(target, flags);
    return filled;
}

HRESULT CAddFileToTemplateArrangement::Add(std::span<const std::string> paths, ProjektInfo* target,
                                           int32_t position, int32_t track, uint32_t flags) {
    if (paths.empty()) return S_FALSE;
    // A single path goes through the FileToAdd overload, which can pass on the template load flag;
    // AddFiles takes no load flags.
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

// Expects m_clip to be loaded already and the caller's CVirtClipUse to be still in scope. The
// overloads that aim at the selected placeholder all end here.
HRESULT CAddFileToTemplateArrangement::FillSelected(ProjektInfo* pi, uint32_t flags) {
    const HRESULT filled = ReplaceSelectedPlaceholder(m_clip, pi, flags | kAddNoUndo);
    if (filled == S_OK) FinishAdd(pi, flags);
    return filled;
}

HRESULT CAddFileToTemplateArrangement::Add(const FileToAdd& file, uint32_t flags) {
    ProjektInfo* pi = ProjektHost().GetCurrentPI();
    if (pi == nullptr) return E_FAIL;
    CVirtClipUse use(m_clip);
    if (FAILED(m_clip.AddFile(file, 0, 0, 0))) return E_FAIL;
    return FillSelected(pi, flags);
}

HRESULT CAddFileToTemplateArrangement::Add(std::span<const std::string> paths, uint32_t flags) {
    // Tested before the current project is asked for, so an empty list gives S_FALSE even when no
    // project is open.
    if (paths.empty()) return S_FALSE;
    if (paths.size() == 1) {
        FileToAdd file;
        file.path = paths.front();
        return Add(file, flags);
    }
    ProjektInfo* pi = ProjektHost().GetCurrentPI();
    if (pi == nullptr) return E_FAIL;
    CVirtClipUse use(m_clip);
    if (FAILED(m_clip.AddFiles(paths))) return E_FAIL;
    return FillSelected(pi, flags);
}

HRESULT CAddFileToTemplateArrangement::Add(const SourceRange& range, uint32_t flags) {
    ProjektInfo* pi = ProjektHost().GetCurrentPI();
    if (pi == nullptr) return E_FAIL;
    CVirtClipUse use(m_clip);
    // The current project is looked up before this, so without one the clip is left as it was.
    if (FAILED(m_clip.AddFilesToClip(range))) return E_FAIL;
    return FillSelected(pi, flags);
}

// The place is ignored, since the projects go into the selected placeholder. target has to pass
// IsShownProjekt before the clip is touched.
HRESULT CAddFileToTemplateArrangement::Add(std::span<ProjektInfo* const> projects, ProjektInfo* target,
                                           int32_t /*position*/, int32_t /*track*/, uint32_t flags) {
    if (projects.empty() || !IsShownProjekt(target)) return E_INVALIDARG;
    CVirtClipUse use(m_clip);
    if (FAILED(m_clip.AddProjects(projects))) return E_FAIL;
    return FillSelected(target, flags);
}

HRESULT CAddFileToTemplateArrangement::Add(std::span<ProjektInfo* const> projects, uint32_t flags) {
    ProjektInfo* pi = ProjektHost().GetCurrentPI();
    if (pi == nullptr) return E_FAIL;
    // The place only fills the signature, as the overload called does not read it. An empty list
    // comes back as E_INVALIDARG here, not as S_FALSE as with paths.
    return Add(projects, pi, TrackContentEnd(pi, 0), 0, flags);
}
