#pragma once
// A small picture holder: its own copy of a picture (or of a part of one)
// with an optional placement record, drawn into a device context either as
// a plain copy of its top-left part or by the placement, directly or through
// an off-screen layer.

#include <memory>

#include "engine/video/bitmaps/qz_dib.h"
#include "gui/drawing/bitmap_placement.h"
#include "platform/afx/gdi_objects.h"

class CQZImage {
public:
    CQZImage() = default;
    CQZImage(const CQZImage&) = delete;
    CQZImage& operator=(const CQZImage&) = delete;
    virtual ~CQZImage();

    // False without source (the old content stays). Otherwise the old content
    // goes and a new picture is filled from the source, all of it or `part`;
    // when that fails the answer is false and the new, empty picture stays.
    // A placement is copied with its source set to the whole copied picture
    // (the height taken positive).
    bool SetPicture(const CQZ_DIBBase* source, const RECT* part, const QZBitmapPlacement* placement);
    // Nothing without context or picture. Without placement the picture's
    // top-left part of the target's size (no more than it holds) goes to the
    // target's corner; with one it is placed into the target, or, with a
    // layer rectangle, into a layer of that size whose top-left part of the
    // target's size is then copied to the target's corner.
    void Draw(CDC* dc, const RECT& target, const RECT* layer) const;
    void Clear();

    // Null when there is none.
    const CQZ_DIB* GetPicture() const { return picture_.get(); }
    const QZBitmapPlacement* GetPlacement() const { return placement_.get(); }

private:
    std::unique_ptr<CQZ_DIB> picture_;
    std::unique_ptr<QZBitmapPlacement> placement_;
};
