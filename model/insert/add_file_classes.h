#pragma once
// The class family behind IAddFileToArrangement. Every class is a CUnknown
// (reference count 0 when new; the factory hands it out with 1; the release
// that brings it to 0 destroys it) whose interface's IUnknown operations
// forward to its owner.

#include "model/import/virtual_clip.h"
#include "model/insert/add_file.h"
#include "platform/com/cunknown.h"

class CAddFileToArrangementBase : public CUnknown, public IAddFileToArrangement {
public:
    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) override;

protected:
    explicit CAddFileToArrangementBase(const char* name) : CUnknown(name, nullptr) {}
};

// The file and file-list adds for the current project: at its play cursor,
// on the track the (first) file's kind asks for.
class CAddFileToArrangementAtStartMarkerBase : public CAddFileToArrangementBase {
public:
    using CAddFileToArrangementBase::Add;
    HRESULT Add(const FileToAdd& file, uint32_t flags) override;
    HRESULT Add(std::span<const std::string> paths, uint32_t flags) override;

protected:
    using CAddFileToArrangementBase::CAddFileToArrangementBase;
};

// APPEND: into free space, nothing already there moves.
class CAppendFileToArrangement final : public CAddFileToArrangementBase {
public:
    CAppendFileToArrangement() : CAddFileToArrangementBase("CAppendFileToArrangement") {}
    int32_t GetMode() override { return kInsertModeAppend; }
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
    // Pastes the clip at the place (storyboard: as a range; else at the free place).
    HRESULT PlaceClip(CVirtClip& clip, ProjektInfo* target, int32_t position, int32_t track);
};

// The plain insert: the file goes straight into the arrangement as an
// object inserted into the sequence at the position.
class CInsertFileIntoArrangement final : public CAddFileToArrangementAtStartMarkerBase {
public:
    CInsertFileIntoArrangement() : CAddFileToArrangementAtStartMarkerBase("CInsertFileIntoArrangement") {}
    using CAddFileToArrangementAtStartMarkerBase::Add;
    int32_t GetMode() override { return kInsertModeInsert; }
    HRESULT Add(std::span<ProjektInfo* const> projects, uint32_t flags) override;
    HRESULT Add(std::span<ProjektInfo* const> projects, ProjektInfo* target, int32_t position, int32_t track,
                uint32_t flags) override;
    HRESULT Add(const SourceRange& range, uint32_t flags) override;
    HRESULT Add(std::span<const std::string> paths, ProjektInfo* target, int32_t position, int32_t track,
                uint32_t flags) override;
    HRESULT Add(const FileToAdd& file, ProjektInfo* target, int32_t position, int32_t track, uint32_t flags) override;
};

// INSERT, INSERT_TRACK, INSERT_RANGE and OVERWRITE through a virtual clip
// (and REPLACE, placed by ReplaceOrPaste, when made for its identifier).
class CAddFileToArrangementVirtClip final : public CAddFileToArrangementAtStartMarkerBase {
public:
    // *result is E_INVALIDARG when the identifier names no clip placement.
    CAddFileToArrangementVirtClip(REFCLSID classId, HRESULT* result);
    using CAddFileToArrangementAtStartMarkerBase::Add;
    int32_t GetMode() override;
    HRESULT Add(std::span<ProjektInfo* const> projects, uint32_t flags) override;
    HRESULT Add(std::span<ProjektInfo* const> projects, ProjektInfo* target, int32_t position, int32_t track,
                uint32_t flags) override;
    HRESULT Add(const SourceRange& range, uint32_t flags) override;
    HRESULT Add(std::span<const std::string> paths, ProjektInfo* target, int32_t position, int32_t track,
                uint32_t flags) override;
    HRESULT Add(const FileToAdd& file, ProjektInfo* target, int32_t position, int32_t track, uint32_t flags) override;

private:
    enum class Placement { None, InsertWithNeighbours, InsertTracksOnly, InsertRange, Replace, Overwrite };
    HRESULT Place(ProjektInfo* target, int32_t position, int32_t track, uint32_t flags);

    CLSID m_classId = GUID_NULL;
    Placement m_placement = Placement::None;
    CVirtClip m_clip;
};
