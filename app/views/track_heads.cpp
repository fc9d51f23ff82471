/*
 * Draws track heads from a layout that was worked out earlier: positions come from the track
 * controls and view records, pictures from the skin, and nothing is measured or changed here. For
 * each visible track it stretches the frame picture first, then the switches over it, and last the
 * name below the lowest switch. A missing picture leaves its spot unpainted but does not stop the
 * rest.
 */
#include "app/views/track_heads.h"

#include <algorithm>
#include <cstring>

#include "app/arranger/track_controls.h"
#include "app/skin/frame_skin_elements.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "platform/gdi/gdi.h"

namespace {

// The skin elements of the six head controls, in the records' order.
constexpr const char* kHeadKeys[kTrackControlCount] = {"TRACK_SOLO",  "TRACK_MUTE", "TRACK_LOCK",
                                                       "TRACK_OWNER", "TRACK_MENU", "TRACK_PEAKMETER"};

const CLayerDIB* UpPicture(const ArrangerSkin& skin, const char* key) {
    const SkinElement* element = skin.Find(key);
    return element != nullptr ? element->State(kSkinUp) : nullptr;
}

}  // namespace

int PaintTrackHeads(HDC dc, const ProjektInfo* pi, const ArrangerSkin& skin) {
    if (dc == nullptr || pi == nullptr) return 0;
    const CLayerDIB* background = UpPicture(skin, "TRACK_FRAMEBKG");
    const CLayerDIB* heads[kTrackControlCount];
    for (int i = 0; i < kTrackControlCount; ++i) heads[i] = UpPicture(skin, kHeadKeys[i]);

    const int32_t first = pi->pi_ViewFirstTrack[0], end = pi->pi_ViewEndTrack[0];
    int painted = 0;
    int32_t index = 0;
    const int saved = ::SaveDC(dc);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(0, 0, 0));
    // `index` counts each track passed, hidden ones too, because the loop step also runs on
    // `continue`. The range is half open: first 2 and end 5 visit tracks 2, 3 and 4. The
    // const_cast is there for the list helper; the tracks are only read.
    for (auto* si = ListFirstAs<SampleInfo>(const_cast<NodeList*>(&pi->pi_SampleInfoList)); si != nullptr && index < end;
         si = ListNextAs(si), ++index) {
        if (index < first) continue;
        const TrackControls* tc = GetTrackControls(pi, si);
        if (tc == nullptr || !tc->shown) continue;
        const ViewRect& rect = si->si_ViewRecords[0].svr_Rect;
        const int32_t top = rect.Top, height = rect.Height;
        // The frame picture fills the head from the control area's left, as
        // tall as the track (the skin's picture is stretched to it).
        const int32_t left = tc->areaOrigin.x;
        // Without a frame picture the layout's own width still gives the name its room.
        const int32_t width = background != nullptr ? background->GetWidth() : tc->areaSize.cx;
        if (background != nullptr && width > 0 && height > 0)
            const_cast<CLayerDIB*>(background)
                ->StretchDraw(dc, left, top, width, height, 0, 0, background->GetWidth(), background->GetHeight());
        int32_t below = top;
        for (int i = 0; i < kTrackControlCount; ++i) {
            const RECT& r = tc->controls[i].rect;
            if (r.bottom <= r.top) continue;
            // The name goes below the switches (the meter runs down the side).
            if (i != kTrackHead6) below = std::max<int32_t>(below, r.bottom);
            if (heads[i] != nullptr)
                const_cast<CLayerDIB*>(heads[i])->StretchDraw(dc, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                                              0, 0, heads[i]->GetWidth(), heads[i]->GetHeight());
        }
        const char* name = tc->controls[kTrackHead5].text;
        // With left 0, width 100, top 10, height 80 and switches ending at 40, the box is {4, 42,
        // 96, 58}. At height 40 the track ends at 50 and cuts the box there; at height 30 it would
        // end above its top, and the name is left out.
        RECT text{left + 4, below + 2, left + std::max<int32_t>(width, 8) - 4, std::min(below + 18, top + height)};
        if (name[0] != '\0' && text.bottom > text.top)
            ::DrawText(dc, name, static_cast<int>(std::strlen(name)), &text, DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS);
        // Counts the head even if the skin had no picture for it.
        ++painted;
    }
    ::RestoreDC(dc, saved);
    return painted;
}
