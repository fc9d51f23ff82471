#pragma once
// REPLACE (insert mode 5, "Exchange object"): new material takes the place
// of the selected object, or of the object at the drop place, through a
// virtual clip (replace_objects.h). The clip holds material only during one
// Add; the destructor closes it in any case.

#include <functional>

#include "model/import/virtual_clip.h"
#include "model/insert/add_file_classes.h"

class CAddFileToArrangementReplace final : public CAddFileToArrangementBase {
public:
    CAddFileToArrangementReplace() : CAddFileToArrangementBase("CAddFileToArrangementReplace") {}
    int32_t GetMode() override { return kInsertModeReplace; }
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
    // The adds into the selection: with a selected object of the project,
    // the material is loaded into the clip (`load` gets the first selected
    // object) and replaces the selection; FinishAdd on success.
    HRESULT ReplaceSelectionWith(ProjektInfo* pi, uint32_t flags, const std::function<HRESULT(PlayListEntry*)>& load);

    CVirtClip m_clip;
};
