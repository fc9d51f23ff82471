#pragma once
// The template insert mode: material dropped on or opened into a template
// arrangement fills its placeholders (template_fill.h). A drop that meets no
// placeholder answers kTemplateNotAPlaceholder, and the caller falls back to
// the current insert mode.

#include "model/import/virtual_clip.h"
#include "model/insert/add_file_classes.h"

class CAddFileToTemplateArrangement final : public CAddFileToArrangementBase {
public:
    CAddFileToTemplateArrangement() : CAddFileToArrangementBase("CAddFileToTemplateArrangement") {}
    int32_t GetMode() override { return kInsertModeTemplate; }
    HRESULT Add(std::span<ProjektInfo* const> projects, uint32_t flags) override;
    HRESULT Add(std::span<ProjektInfo* const> projects, ProjektInfo* target, int32_t position, int32_t track,
                uint32_t flags) override;
    HRESULT Add(const SourceRange& range, uint32_t flags) override;
    HRESULT Add(std::span<const std::string> paths, uint32_t flags) override;
    HRESULT Add(const FileToAdd& file, uint32_t flags) override;
    HRESULT Add(std::span<const std::string> paths, ProjektInfo* target, int32_t position, int32_t track,
                uint32_t flags) override;
    HRESULT Add(const FileToAdd& file, ProjektInfo* target, int32_t position, int32_t track, uint32_t flags) override;

private:
    // The staged material fills the selected placeholder of the current project.
    HRESULT FillSelected(ProjektInfo* pi, uint32_t flags);

    CVirtClip m_clip;
};

// Files opened into a template project fill its selected placeholder (else
// the last of track 0) through the template insert mode. 1 when they were
// taken, else 0.
int AddFilesToTemplate(ProjektInfo* pi, std::span<const std::string> paths, int withUndo);
