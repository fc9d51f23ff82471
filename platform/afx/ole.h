// Drag and drop in the framework's shape: COleDataSource holds blocks of
// data by format and runs the drag (DoDragDrop) with a COleDropSource, whose
// QueryContinueDrag and GiveFeedback a program may override. The drag starts
// at once (a start rectangle is not waited for).
#pragma once

#include "platform/afx/cmd_target.h"
#include "platform/desktop/dragdrop.h"

using DROPEFFECT = DWORD;

class COleDropSource : public CCmdTarget {
    DECLARE_DYNAMIC(COleDropSource)
public:
    // Escape cancels, letting go of the left button drops, else the drag goes on.
    virtual HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState);
    // The default pointer shapes for every effect.
    virtual HRESULT GiveFeedback(DROPEFFECT effect);
};

class COleDataSource : public CCmdTarget {
    DECLARE_DYNAMIC(COleDataSource)
public:
    COleDataSource();
    ~COleDataSource() override;
    COleDataSource(const COleDataSource&) = delete;
    COleDataSource& operator=(const COleDataSource&) = delete;

    // Takes the block over (freed with the source); `format` null asks for
    // the usual form (content, all of it, a global block). False when the
    // data could not be kept (the block is freed then).
    bool CacheGlobalData(CLIPFORMAT cf, HGLOBAL block, const FORMATETC* format = nullptr);
    // The effect the target chose within okEffects; DROPEFFECT_NONE when the
    // drag was cancelled, nothing took the drop, or nothing is cached.
    DROPEFFECT DoDragDrop(DWORD okEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                          const RECT* startRect = nullptr, COleDropSource* source = nullptr);
    // The data object (no reference added), null when it could not be made.
    IDataObject* GetDataObject() const { return data_; }
    // Forgets every cached block.
    void Empty();

private:
    IDataObject* data_ = nullptr;
    bool cached_ = false;
};
