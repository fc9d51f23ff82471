// What a timeline object shows besides its content: the parts of its label
// text and the band they are written in, the dotted mark of its hot point,
// and the transition buttons of a selected visual object; and the play
// cursor's line that every drawing of the views ends with, moved by
// erasing it from the tracks' stored pictures.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/arranger/draw_mode_table.h"
#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/arranger/drawing/object_drawing.h"
#include "app/arranger/drawing/object_labels.h"
#include "app/arranger/drawing/play_cursor_drawing.h"
#include "app/arranger/drawing/redraw_entry_points.h"
#include "app/arranger/drawing/tests/solid_picture.h"
#include "app/arranger/drawing/view_drawing.h"
#include "app/arranger/views/arrangement_views.h"
#include "app/arranger/views/tests/view_layout_test_support.h"
#include "app/arranger/views/view_coordinates.h"
#include "gui/Spindo/colour_blend.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"
#include "app/arranger/drawing/drawing_install.h"
#include "app/arranger/views/arranger_view_services.h"

namespace object_labels_test {
namespace {

constexpr int32_t kLabelRate = 48000;
constexpr int kCanvasWidth = 1100, kCanvasHeight = 900;

MemoryCanvas* g_labelCanvas = nullptr;
HDC LabelCanvasDC(ProjektInfo*, int32_t) { return g_labelCanvas != nullptr ? g_labelCanvas->dc() : nullptr; }
void ReleaseLabelCanvasDC(ProjektInfo*, int32_t, HDC) {}
constexpr ViewDCSource kLabelCanvasSource{LabelCanvasDC, ReleaseLabelCanvasDC};

std::unique_ptr<CDIB> g_transitionPicture;
const CDIB* TestTransitionPicture() { return g_transitionPicture.get(); }

class ObjectLabels : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        savedTable_ = GetDrawModeTable();
        SetDrawModeTable(DrawModeTableWords{{{0x53, 0}, {0x101, 0}, {0x53, kDrawModeStoryboardWindow}, {0, kDrawModeUnused}}});
        ProjektParams m = VirtualParams("Movie");
        m.pp_TrackCount = 4;
        movie_ = CreateProjekt(&m, 0);
        ASSERT_NE(movie_, nullptr);
        movie_->pi_Periods = kLabelRate;
        movie_->pi_Size = view_layout_test::kVisibleEnd;
        folder_ = TempFolder();
        ProjektParams w = WaveParams("song.wav", folder_.c_str(), SI_FLAG_RAM, 1, 2 * kLabelRate);
        media_ = CreateProjekt(&w, CPO_NO_OVERVIEWS);
        ASSERT_NE(media_, nullptr);
        tracks_ = projekt_test::ListItems<SampleInfo>(&movie_->pi_SampleInfoList);
        view_layout_test::LayOutViews(movie_, tracks_, 3);
        canvas_ = std::make_unique<MemoryCanvas>(nullptr, kCanvasWidth, kCanvasHeight);
        ASSERT_NE(canvas_->dc(), nullptr);
        g_labelCanvas = canvas_.get();
        SetViewDCSource(&kLabelCanvasSource);
    }
    void TearDown() override {
        SetTransitionButtonPictureSource(nullptr);
        g_transitionPicture.reset();
        SetHotPointLineCount(1);
        SetViewDCSource(nullptr);
        g_labelCanvas = nullptr;
        for (int v = 0; v < kProjektViewCount; ++v) FreeViewBitmaps(movie_, v);
        canvas_.reset();
        SetDrawModeTable(savedTable_);
        ProjektFixture::TearDown();
    }
    PlayListEntry* Add(int track, int32_t start, int32_t length, const char* name) {
        PlayListEntry* o = projekt_test::PlaceObject(media_, tracks_[static_cast<size_t>(track)], start, length, 0);
        o->ple_TempEndZeit = o->ple_EndZeit;
        o->ple_BackColor = RGB(60, 60, 160);
        std::snprintf(o->ple_Name, sizeof o->ple_Name, "%s", name);
        return o;
    }
    ViewRect Area(int track) const {
        ViewRect area{};
        TrackAreaOfView(&area, &tracks_[static_cast<size_t>(track)]->si_ViewRecords[0].svr_Rect);
        return area;
    }
    COLORREF Pixel(int x, int y) const { return ::GetPixel(canvas_->dc(), x, y); }

    DrawModeTableWords savedTable_{};
    std::string folder_;
    ProjektInfo* movie_ = nullptr;
    ProjektInfo* media_ = nullptr;
    std::vector<SampleInfo*> tracks_;
    std::unique_ptr<MemoryCanvas> canvas_;
};

TEST_F(ObjectLabels, TheLabelTextHasItsPartsInOrder) {
    PlayListEntry* o = Add(0, 0, kLabelRate, "Intro");
    SampleInfo* media = o->ple_SampleInfo;
    const uint32_t audioFlags = media->si_Flags;
    struct Case {
        const char* what;
        uint32_t mode;
        uint32_t mediaFlags;
        double mediaTempo;
        void (*change)(PlayListEntry*, ProjektInfo*);
        const char* text;
    };
    const Case cases[] = {
        {"audio of a valid tempo", 0x53, audioFlags, 120.0, nullptr, "Intro  120.00 BPM"},
        {"audio without a tempo", 0x53, audioFlags, 0.0, nullptr, "Intro"},
        {"muted", 0x53, audioFlags, 0.0, [](PlayListEntry* e, ProjektInfo*) { e->ple_Flags |= PLE_MUTED; }, "MUTE Intro"},
        {"media name first", 0x53 | kLabelMediaName, audioFlags, 0.0, nullptr, "song.wav Intro"},
        {"media name only", kLabelMediaName, audioFlags, 0.0, nullptr, "song.wav"},
        {"no name parts", 0x1, audioFlags, 0.0, nullptr, ""},
        {"tempo before the text", 0x53 | kLabelMediaTempo, audioFlags, 0.0, nullptr, "   0.00 BPM Intro"},
        {"transposed MIDI", 0x53, SI_FLAG_MIDI, 120.0, [](PlayListEntry* e, ProjektInfo*) { e->ple_Transpose = 3; },
         "Intro PS+3  120.00 BPM"},
        {"MIDI down", 0x53, SI_FLAG_MIDI, 0.0, [](PlayListEntry* e, ProjektInfo*) { e->ple_Transpose = -2; },
         "Intro PS-2"},
        {"video at its speed", 0x53, SI_FLAG_VIDEO, 120.0, nullptr, "Intro"},
        {"video faster", 0x53, SI_FLAG_VIDEO, 120.0,
         [](PlayListEntry* e, ProjektInfo* pi) {
             SetPlayListEntryTSPSResParams(e, 2.0, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT, pi);
         },
         "Intro TS"},
        {"shifted sound", 0x53, audioFlags, 0.0, [](PlayListEntry* e, ProjektInfo*) { e->ple_AVOffset = 480; },
         "Intro AVOffset"},
        {"a 3D effect's media name is its object's", kLabelMediaName, SI_FLAG_3D_EFFECT, 120.0, nullptr, "Intro"},
    };
    for (const Case& c : cases) {
        o->ple_Flags &= ~PLE_MUTED;
        o->ple_Transpose = 0;
        o->ple_AVOffset = 0;
        SetPlayListEntryTSPSResParams(o, 1.0, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT, movie_);
        media->si_Flags = c.mediaFlags;
        media_->pi_BPM = c.mediaTempo;
        if (c.change != nullptr) c.change(o, movie_);
        EXPECT_EQ(BuildObjectLabelText(movie_, o, c.mode), c.text) << c.what;
    }
    media->si_Flags = audioFlags;
    o->ple_AVOffset = 0;
    SetPlayListEntryTSPSResParams(o, 1.0, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT, movie_);
    // The project's own draw mode chooses the parts.
    media_->pi_BPM = 0.0;
    movie_->pi_DrawMode = 0;
    EXPECT_EQ(ProjectDrawModeWord(movie_), 0x53u);
    movie_->pi_DrawMode = 3;
    EXPECT_EQ(ProjectDrawModeWord(movie_), 0u) << "the unused mode shows nothing";
    movie_->pi_DrawMode = 0;
}

// The text stays inside its band: from after the fade-in handle to the
// label-end button; a text too long for it is cut there, never drawn past.
TEST_F(ObjectLabels, TheLabelIsWrittenInItsBandAndCutBeforeTheLabelEndButton) {
    PlayListEntry* o = Add(0, 0, kLabelRate, "a very long name of this object");
    media_->pi_BPM = 0.0;
    ViewRect area = Area(0), r{};
    ASSERT_TRUE(GetView(&r, &area, o, tracks_[0], movie_, 0));
    ViewRect local = area;
    local.Left -= r.Left;
    local.Top -= r.Top;
    ObjectHandles h;
    ComputeObjectHandles(&h, o, local, tracks_[0], movie_);
    ASSERT_TRUE(h.Has(kHandleFadeIn));
    ASSERT_TRUE(h.Has(kHandleLabelEnd));
    const RECT band = ObjectLabelBand(r.Width, r.Height, h);
    EXPECT_EQ(band.left, h.r[kHandleFadeIn].right + 8);
    EXPECT_EQ(band.right, h.r[kHandleLabelEnd].left);
    EXPECT_EQ(band.bottom - band.top, 13);

    const RECT all{0, 0, kCanvasWidth, kCanvasHeight};
    ::FillRect(canvas_->dc(), &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ASSERT_TRUE(DrawObjectLabel(canvas_->dc(), movie_, o, r.Width, r.Height, h, RGB(0, 0, 0)));
    int inside = 0, outside = 0;
    for (int y = 0; y < r.Height; ++y)
        for (int x = 0; x < r.Width + 20; ++x) {
            if (Pixel(x, y) == RGB(255, 255, 255)) continue;
            const bool in = x >= band.left && x < band.right && y >= band.top && y < band.bottom;
            ++(in ? inside : outside);
        }
    EXPECT_GT(inside, 20) << "the text is there";
    EXPECT_EQ(outside, 0) << "and nowhere else";

    // Nothing to write, or no room: nothing drawn.
    o->ple_Name[0] = '\0';
    movie_->pi_DrawMode = 3;
    EXPECT_FALSE(DrawObjectLabel(canvas_->dc(), movie_, o, r.Width, r.Height, h, RGB(0, 0, 0)));
    movie_->pi_DrawMode = 0;
    std::snprintf(o->ple_Name, sizeof o->ple_Name, "x");
    EXPECT_FALSE(DrawObjectLabel(canvas_->dc(), movie_, o, 20, r.Height, ObjectHandles{}, RGB(0, 0, 0)));
    EXPECT_FALSE(DrawObjectLabel(canvas_->dc(), movie_, o, r.Width, kObjectLabelBarHeight, h, RGB(0, 0, 0)));
}

// The label-end button is a raised box: the face in the label bar's colour,
// a light top and left edge and four lines in the handle colour, a dark
// bottom and right edge; none in the file-replace mode. (The fixture skin's
// handle colour of a selected object is its label bar's: not told apart.)
TEST_F(ObjectLabels, TheLabelEndButtonIsARaisedBoxWithFourLines) {
    PlayListEntry* o = Add(0, 0, kLabelRate, "");
    ViewRect area = Area(0), r{};
    ASSERT_TRUE(GetView(&r, &area, o, tracks_[0], movie_, 0));
    ViewRect local = area;
    local.Left -= r.Left;
    local.Top -= r.Top;
    const RECT all{0, 0, kCanvasWidth, kCanvasHeight};
    const struct {
        const char* what;
        uint32_t flags;
        bool box;
    } cases[] = {
        {"plain", 0, true},
        {"file-replace mode", PLE_DISABLED, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        o->ple_Flags = (o->ple_Flags & ~(PLE_SELECTED | PLE_DISABLED)) | c.flags;
        ObjectHandles h;
        ComputeObjectHandles(&h, o, local, tracks_[0], movie_);
        ASSERT_TRUE(h.Has(kHandleLabelEnd));
        const RECT b = h.r[kHandleLabelEnd];
        ASSERT_EQ(b.right - b.left, 12);
        ASSERT_EQ(b.bottom - b.top, 8);
        ::FillRect(canvas_->dc(), &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        DrawObjectFrame(canvas_->dc(), movie_, tracks_[0], r, o, area);
        // The label bar's colour, below the box and clear of any text.
        const COLORREF bar = Pixel(b.left + 1, b.bottom);
        const COLORREF face = Pixel(b.left + 1, b.top + 1), light = Pixel(b.left, b.top);
        EXPECT_EQ(face, bar);
        if (!c.box) {
            for (int y = b.top; y < b.bottom; ++y)
                for (int x = b.left; x < b.right; ++x) EXPECT_EQ(Pixel(x, y), bar) << x << "," << y;
            continue;
        }
        EXPECT_NE(light, face);
        EXPECT_EQ(Pixel(b.left, b.bottom - 2), light) << "the left edge";
        EXPECT_EQ(Pixel(b.right - 1, b.bottom - 1), BlendColor(face, RGB(0, 0, 0), 50)) << "the shadow";
        EXPECT_EQ(Pixel(b.right - 1, b.top + 3), BlendColor(face, RGB(0, 0, 0), 50));
        for (int i = 0; i < 6; ++i) {
            const int y = b.top + 1 + i;
            const bool line = i >= 1 && i <= 4;
            EXPECT_EQ(Pixel(b.left + 3, y), line ? light : face) << "row " << y;
            EXPECT_EQ(Pixel(b.right - 4, y), line ? light : face) << "row " << y;
            EXPECT_EQ(Pixel(b.left + 2, y), face) << "row " << y;
        }
    }
}

TEST_F(ObjectLabels, TheHotPointIsMarkedByDottedLinesCentredOnIt) {
    PlayListEntry* o = Add(0, 0, kLabelRate, "Hot");
    ViewRect area = Area(0), r{};
    ASSERT_TRUE(GetView(&r, &area, o, tracks_[0], movie_, 0));
    const RECT all{0, 0, kCanvasWidth, kCanvasHeight};
    const COLORREF mark = RGB(250, 20, 20);
    auto draw = [&] {
        ::FillRect(canvas_->dc(), &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        return DrawHotPointMark(canvas_->dc(), r, area, movie_, o, mark);
    };
    EXPECT_EQ(draw(), 0) << "no hot point";
    o->ple_HotOffset = o->ple_OrigStartSample + kLabelRate / 2;
    SetHotPointLineCount(3);
    EXPECT_EQ(draw(), 3);
    ViewRect local = area;
    local.Left -= r.Left;
    const int centre = SampleToPixelInView(kLabelRate / 2, &local, movie_);
    for (int x = centre - 3; x <= centre + 3; ++x) {
        const bool line = x >= centre - 1 && x <= centre + 1;
        EXPECT_EQ(Pixel(x, 0), line ? mark : RGB(255, 255, 255)) << "column " << x;
        EXPECT_EQ(Pixel(x, 1), RGB(255, 255, 255)) << "dotted: every other row";
        EXPECT_EQ(Pixel(x, r.Height - 2), line ? mark : RGB(255, 255, 255)) << "over the full height";
    }
    // A hot point behind the object's end is not the object's to show.
    o->ple_HotOffset = o->ple_OrigStartSample + 2 * kLabelRate;
    EXPECT_EQ(draw(), 0);
}

// A selected visual object gets a start button when the object before it is
// not visual and an end button when none follows; not without the skin's
// picture, not unselected, not for sound.
TEST_F(ObjectLabels, TransitionButtonsBelongToSelectedVisualObjectsWithTheSkinsPicture) {
    PlayListEntry* first = Add(0, 0, kLabelRate, "first");
    PlayListEntry* second = Add(0, kLabelRate, kLabelRate, "second");
    SampleInfo* media = first->ple_SampleInfo;
    media->si_Flags = SI_FLAG_VIDEO;
    const ViewRect area = Area(0);
    auto buttons = [&](PlayListEntry* o) {
        ViewRect r{};
        ObjectHandles h;
        ResetObjectHandles(&h);
        if (GetView(&r, &area, o, tracks_[0], movie_, 0)) ComputeObjectButtons(&h, o, r, area, movie_);
        return std::pair{h.Has(kHandleStartTransition), h.Has(kHandleEndTransition)};
    };
    first->ple_Flags |= PLE_SELECTED;
    second->ple_Flags |= PLE_SELECTED;
    EXPECT_EQ(buttons(first), std::pair(false, false)) << "no picture in the skin";
    g_transitionPicture = drawing_test::SolidPicture(12, 12, RGB(0, 200, 0));
    SetTransitionButtonPictureSource(TestTransitionPicture);
    EXPECT_EQ(buttons(first), std::pair(true, false)) << "an object follows";
    EXPECT_EQ(buttons(second), std::pair(false, true)) << "a visual object before it";
    second->ple_Flags &= ~PLE_SELECTED;
    EXPECT_EQ(buttons(second), std::pair(false, false)) << "not selected";
    media->si_Flags = SI_FLAG_RAM;
    EXPECT_EQ(buttons(first), std::pair(false, false)) << "sound has no transition buttons";

    // Drawn with the object: the picture at its zone above the label bar.
    media->si_Flags = SI_FLAG_VIDEO;
    ViewRect r{};
    ASSERT_TRUE(GetView(&r, &area, first, tracks_[0], movie_, 0));
    ObjectHandles h;
    ResetObjectHandles(&h);
    ComputeObjectButtons(&h, first, r, area, movie_);
    const RECT b = h.r[kHandleStartTransition];
    EXPECT_EQ(b.bottom, r.Top + r.Height - kObjectLabelBarHeight);
    EXPECT_EQ(b.left, r.Left + 6);
    EXPECT_EQ(DrawObjectButtons(canvas_->dc(), h), 1);
    EXPECT_EQ(Pixel(b.left + 5, b.top + 5), RGB(0, 200, 0));
}

// Every drawing of the views ends with the cursor's line over the tracks;
// moving it puts the stored picture back where it was.
TEST_F(ObjectLabels, ThePlayCursorLineComesWithTheViewsAndMovesWithoutRedrawingThem) {
    Add(0, 0, 4 * kLabelRate, "long");
    const int32_t at = kLabelRate;
    movie_->pi_RangeInfo.ri_Left = at;
    ASSERT_FALSE(UsesSeparatePlayCursor());
    RedrawArrangement(movie_, 0);
    const COLORREF cursor = static_cast<COLORREF>(GetCursorColor());
    auto column = [&](int32_t sample, int track, int view) {
        const ViewRect& rect = tracks_[static_cast<size_t>(track)]->si_ViewRecords[view].svr_Rect;
        return SampleToPixelInView(sample, &rect, movie_);
    };
    const int y = view_layout_test::kTrackTop[0] + view_layout_test::kTrackHeight + 30;  // track 1, view 0
    const int x = column(at, 1, 0);
    ASSERT_GT(x, 0);
    EXPECT_EQ(Pixel(x, y), cursor);
    EXPECT_NE(Pixel(x + 1, y), cursor);
    const int y0 = view_layout_test::kTrackTop[0] + 40;  // track 0 over its object
    const COLORREF objectThere = Pixel(x + 3, y0);
    EXPECT_EQ(Pixel(x, y0), cursor);

    ResetDrawingCounts();
    const int32_t later = 2 * kLabelRate;
    EXPECT_GT(DrawPlayCursorInAllViews(movie_, later, at), 0);
    EXPECT_EQ(DrawingCounts().completeViews, 0) << "only the line moves";
    EXPECT_EQ(Pixel(x, y0), objectThere) << "the object shows again where the line was";
    EXPECT_EQ(Pixel(column(later, 0, 0), y0), cursor);

    // The track drawn again alone, and every view drawn quickly from its kept
    // pictures: the line stays at the model's position over the new pictures.
    PlayListEntry* o = projekt_test::ListItems<PlayListEntry>(&tracks_[0]->si_PlayListEntryList).front();
    o->ple_Flags |= PLE_NEEDS_REDRAW;
    ResetDrawingCounts();
    DrawInvalidatedTracks(movie_);
    EXPECT_GT(DrawingCounts().completeViews, 0);
    EXPECT_EQ(Pixel(x, y0), cursor);
    EXPECT_EQ(Pixel(column(later, 0, 0), y0), objectThere) << "the track's own picture where the moved line was";
    RedrawAllViews(movie_, kViewDrawChangedFast);
    EXPECT_EQ(Pixel(x, y0), cursor);
    EXPECT_EQ(Pixel(x, y), cursor) << "in every track";
    // The markers' ruler lies in the rows above the first track: that track
    // drawn alone (asked without the markers) leaves it as it is.
    const int rulerRow = view_layout_test::kTrackTop[0] - 5;
    const COLORREF ruler = Pixel(x + 3, rulerRow);
    EXPECT_NE(ruler, objectThere);
    RedrawTrack(movie_, tracks_[0]);
    EXPECT_EQ(Pixel(x + 3, rulerRow), ruler);
    // A position outside what a view shows draws nothing there, and no context means nothing.
    g_labelCanvas = nullptr;
    EXPECT_EQ(DrawPlayCursorInAllViews(movie_, at, later), 0);
    EXPECT_FALSE(DrawPlayCursorInTrackView(nullptr, tracks_[0], 0, at, later, nullptr));
}

// Once the drawing is installed, moving the play cursor through the model
// moves its line on the screen: the old column shows the track again.
TEST_F(ObjectLabels, MovingThePlayCursorInTheModelMovesItsLine) {
    Add(0, 0, 4 * kLabelRate, "long");
    InstallArrangerServices();
    InstallArrangerDrawing();
    SetViewDCSource(&kLabelCanvasSource);  // the test's canvas in place of the arranger window's
    ASSERT_NE(SetCursorEntry(movie_, nullptr, MARKER_START, kLabelRate, 0), nullptr);
    movie_->pi_RangeInfo.ri_Left = kLabelRate;
    RedrawArrangement(movie_, 0);
    const COLORREF cursor = static_cast<COLORREF>(GetCursorColor());
    const ViewRect& rect = tracks_[1]->si_ViewRecords[0].svr_Rect;
    const int y = view_layout_test::kTrackTop[0] + view_layout_test::kTrackHeight + 30;
    const int before = SampleToPixelInView(kLabelRate, &rect, movie_);
    const COLORREF track = Pixel(before + 5, y);
    ASSERT_EQ(Pixel(before, y), cursor);
    SetPlayCursorPosition(movie_, 2 * kLabelRate, -1, 0);
    EXPECT_EQ(Pixel(before, y), track) << "the old line is gone";
    EXPECT_EQ(Pixel(SampleToPixelInView(2 * kLabelRate, &rect, movie_), y), cursor) << "the new one is drawn";
    UninstallArrangerDrawing();
    UninstallArrangerServices();
}

}  // namespace
}  // namespace object_labels_test
