// The object's frame for the model, from the object geometry, its cached
// pictures dropped through its picture cache, and its title record's older
// placement and font sizes, from the title code.

#include "engine/video/geometry/object_picture_answers.h"

#include <algorithm>
#include <string_view>

#include "engine/video/geometry/object_geometry.h"
#include "engine/video/geometry/media_properties.h"
#include "engine/video/pictures/picture_objects.h"
#include "engine/video/titles/title_data.h"
#include "model/arrangement/object_file_chunks.h"
#include "platform/gdi/gdi.h"

namespace {

// Returns the element in the object's own list, not a copy, so that EditTitleRecord can write back
// through it. The first chunk with the id wins; an object without kept chunks gives null.
OpaqueChunk* KeptChunk(PlayListEntry* ple, FOURCC id) {
    ObjectFileChunks* kept = GetObjectFileChunks(ple, false);
    if (kept == nullptr) return nullptr;
    for (OpaqueChunk& c : kept->chunks) {
        if (c.id == id) return &c;
    }
    return nullptr;
}

// Runs the edit on the object's title record; an object read from a file
// holds it as its kept "titl" and "ttxt" chunks, which are written back.
template <typename Edit>
bool EditTitleRecord(PlayListEntry* ple, Edit edit) {
    // A record the object already owns takes precedence: it is edited in place and the kept chunks
    // are left alone.
    if (TitleData* own = GetTitleData(ple)) return edit(*own);
    OpaqueChunk* record = KeptChunk(ple, mmioFOURCC('t', 'i', 't', 'l'));
    if (record == nullptr) return false;
    TitleData* data = NewTitleData();
    if (data == nullptr) return false;
    DecodeTitleRecord(record->data.data(), record->data.size(), *data);
    // The text as far as both the record and the chunk hold it.
    OpaqueChunk* text = KeptChunk(ple, mmioFOURCC('t', 't', 'x', 't'));
    // Only a view of the chunk's bytes, so it has to be used before they are replaced below. The
    // length is tested before the cast because a negative one would become a huge size. With a
    // length of 120 and a chunk of 100 bytes, 100 are taken.
    std::string_view rtf;
    if (text != nullptr && data->td_TextLength > 0)
        rtf = std::string_view(reinterpret_cast<const char*>(text->data.data()),
                               std::min<size_t>(text->data.size(), static_cast<size_t>(data->td_TextLength)));
    // The edit runs only if the text was accepted; when either fails, both chunks keep their old
    // bytes.
    const bool ok = SetTitleRtf(*data, rtf) && edit(*data);
    if (ok) {
        // The encoder gets a bare pointer, so a short record has to grow first; a longer one keeps
        // its size.
        record->data.resize(std::max<size_t>(record->data.size(), kTitleDataFileSize));
        EncodeTitleRecord(*data, record->data.data());
        if (text != nullptr) text->data.assign(data->Text().begin(), data->Text().end());
    }
    DeleteTitleData(data);
    return ok;
}

// 96 covers both a missing screen context and a reported value of 0 or less, so the font
// conversion gets a positive number.
int32_t ScreenDpi() {
    HDC screen = GetDC(nullptr);
    const int32_t dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

}  // namespace

bool GeometryObjectPictureServices::GetProjectFrameSize(ProjektInfo* vip, int32_t* width, int32_t* height) {
    const FrameSize size = GetResolution(vip);
    if (size.width <= 0 || size.height <= 0) return false;
    *width = size.width;
    *height = size.height;
    return true;
}

bool GeometryObjectPictureServices::GetObjectFrame(PlayListEntry* ple, ProjektInfo* vip, ObjectFrame* frame) {
    const FrameSize size = GetResolution(vip);
    if (ple == nullptr || size.width <= 0 || size.height <= 0) return false;
    const DibRect base = GetObjectBaseRect(ple, vip, size, 0);
    const double pixelAspect = GetPixelAspect(size, GetAspectRatio(vip));
    const DibRect r = FitObjectIntoRect(ple, GetObjectAspectForMode(ple, 0, 0), base, pixelAspect);
    // An empty rectangle leaves the caller's frame unwritten. Otherwise it receives the position
    // and size of the base rectangle, but only the size of the fitted one.
    if (r.right <= r.left || r.bottom <= r.top || base.right <= base.left || base.bottom <= base.top) return false;
    *frame = {static_cast<double>(base.left),           static_cast<double>(base.top),
              static_cast<double>(base.right - base.left), static_cast<double>(base.bottom - base.top),
              static_cast<double>(r.right - r.left),      static_cast<double>(r.bottom - r.top),
              pixelAspect};
    return true;
}

bool GeometryObjectPictureServices::FlushObjectPictureCache(PlayListEntry* ple, int32_t level) {
    // The leading :: picks the global function; without it the call would find this method and
    // recurse without end.
    return ::FlushObjectPictureCache(ple, level);
}

bool GeometryObjectPictureServices::ResetTitleCentre(PlayListEntry* ple) {
    return EditTitleRecord(ple, [](TitleData& d) {
        // Returning true is what makes EditTitleRecord write the changed centre back to a kept
        // chunk.
        d.td_CenterX = d.td_CenterY = 0.5f;
        return true;
    });
}

bool GeometryObjectPictureServices::ScaleOldTitleFonts(PlayListEntry* ple) {
    const int32_t dpi = ScreenDpi();
    return EditTitleRecord(ple, [dpi](TitleData& d) { return ConvertTitleFontSizes(d, dpi); });
}

GeometryObjectPictureServices& GeometryObjectPictures() {
    static GeometryObjectPictureServices services;
    return services;
}
