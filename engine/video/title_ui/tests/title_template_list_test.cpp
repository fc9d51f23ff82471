// The title editor's template list: folders, row texts, thumbnails, the
// look from the skin and the minimum length of a template.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/dialogs/requester_ui.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "engine/video/title_ui/title_template_list.h"
#include "engine/video/titles/title_data.h"
#include "engine/video/title_editing/title_presets.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "model/projects/tests/app_main_frame_test_support.h"
#include "platform/image/picture_file.h"

namespace template_list_test {

namespace fs = std::filesystem;
namespace img = vidcraft::image;

// Creates missing parent folders, so a test can name a nested path directly. Binary mode keeps NUL
// and line-end bytes as given, which the template and JPEG bytes need.
void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A title template; with a subject, a LIST "INFO" holding it follows the title's chunks.
void WriteTemplate(const fs::path& path, const std::string& subject = {}) {
    // The bytes come from the real title writer, so the list reads a genuine title file. The title
    // itself is only needed until they are taken.
    TitleData* d = NewTitleData();
    SetTitleRtf(*d, "{\\rtf1 Template}");
    std::string bytes = TitleFileBytes(*d);
    DeleteTitleData(d);
    if (!subject.empty()) {
        // The subject is stored with its NUL and padded to an even length, as RIFF chunks are.
        // "Greetings: Hello there" has 22 characters, 23 with the NUL and 24 with the pad byte.
        std::string text = subject + '\0';
        if (text.size() % 2 != 0) text += '\0';
        const auto le32 = [](uint32_t v) {
            return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        };
        // The LIST size counts "INFO" (4), the ISBJ header (8) and the padded text, 36 for the
        // example above. The ISBJ size leaves the pad byte out, so it is 23.
        bytes += "LIST" + le32(static_cast<uint32_t>(4 + 8 + text.size())) + "INFO" + "ISBJ" +
                 le32(static_cast<uint32_t>(subject.size() + 1)) + text;
        // The appended chunk makes the size in bytes 4 to 7 stale, so it is written again. It does
        // not count the 8 bytes of the RIFF header itself.
        const std::string size = le32(static_cast<uint32_t>(bytes.size() - 8));
        bytes.replace(4, 4, size);
    }
    WriteText(path, bytes);
}

// A JPEG of one colour (0x00BBGGRR).
void WriteJpeg(const fs::path& path, int width, int height, uint32_t colour) {
    fs::create_directories(path.parent_path());
    img::Picture picture;
    // A failed assertion leaves only this helper, not the test that called it; the test then runs
    // on without the picture.
    ASSERT_EQ(img::AllocatePicture(picture, width, height, img::Layout::Bgr24, img::kDefaultMaxPixels), img::Status::Ok);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = picture.Row(y);
        for (int x = 0; x < width; ++x) {
            // Blue comes first in a Bgr24 row and sits in bits 16 to 23 of the colour, so 0x0000FF
            // is written as 0, 0, 255, pure red.
            row[3 * x] = static_cast<uint8_t>(colour >> 16);
            row[3 * x + 1] = static_cast<uint8_t>(colour >> 8);
            row[3 * x + 2] = static_cast<uint8_t>(colour);
        }
    }
    img::JpegSaveOptions options;
    // JPEG is lossy even at this quality, which is why the tests compare picture colours through
    // ThumbnailNear and not for equality.
    options.quality = 95;
    ASSERT_EQ(img::SaveJpegFile(path.string(), picture, options), img::Status::Ok);
}

// The pixel (top-down) of a 24-bit picture as 0x00BBGGRR.
uint32_t ThumbnailPixel(const CQZ_DIB& dib, int x, int y) {
    const int32_t h = std::abs(dib.GetHeight());
    const int64_t stride = DibRowBytes(dib.GetWidth(), 24);
    // A positive height means the rows are stored bottom-up, so row y lies at h - 1 - y; with 36
    // rows, the top one is stored as row 35. A negative height means top-down storage.
    const uint8_t* p = dib.GetBits() + (dib.GetHeight() > 0 ? (h - 1 - y) : y) * stride + 3 * x;
    return uint32_t{p[2]} | (uint32_t{p[1]} << 8) | (uint32_t{p[0]} << 16);
}

// Each channel may differ by up to 12: 243 still passes for 255, 242 does not.
bool ThumbnailNear(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8) {
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 12) return false;
    }
    return true;
}

class TemplateList : public query_test::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        // Only the path is set here; the folder appears when a helper first writes into it.
        root_ = fs::path(TempFolder()) / "templates";
    }
    void TearDown() override {
        // The factory is global, and one test installs a factory that returns no control. Without
        // this reset, later tests would inherit it.
        SetTitleTreeListFactory({});
        QueryFixture::TearDown();
    }
    // The index counts from 0 in display order, so these lookups also check the sorting.
    HTLITEM Child(TitleTreeList& c, HTLITEM parent, int index) {
        HTLITEM item = c.GetNextItem(parent, kTreeListChild);
        while (index-- > 0) item = c.GetNextItem(item, kTreeListNextSibling);
        return item;
    }
    HTLITEM Root(TitleTreeList& c, int index) {
        HTLITEM item = c.GetRootItem();
        while (index-- > 0) item = c.GetNextItem(item, kTreeListNextSibling);
        return item;
    }
    fs::path root_;
};

}  // namespace template_list_test

namespace tl = template_list_test;
using template_list_test::TemplateList;

// One tree covers the ways a group and a row get their names, and the ways a row gets its
// thumbnail. The root folder, "sub" and "broken" each become one group.
TEST_F(TemplateList, FoldersBecomeSortedGroupsWithNamedRowsAndThumbnails) {
    // Without a subject, the row falls back to the file name. It still lands in "Greetings",
    // because Alpha's subject in the same folder names the group for both.
    tl::WriteTemplate(root_ / "Zeta.tfx");
    tl::WriteTemplate(root_ / "Alpha.tfx", "Greetings: Hello there");
    tl::WriteText(root_ / "notes.txt", "not a template");
    // Twice the 48 by 36 thumbnail in both directions, so it is scaled down by half.
    tl::WriteJpeg(root_ / "Icons" / "Alpha.jpg", 96, 72, 0x0000FF);      // larger: stretched
    tl::WriteJpeg(root_ / "Icons" / "_default_.jpg", 20, 10, 0xFF0000);  // smaller: centred at the top
    // The [category] section names the folder's group, and a section named after a template names
    // its row. The list shows "Big - Cake" as "Big Cake".
    tl::WriteText(root_ / "sub" / "translation.ini", "[category]\nname=Birthday\n[Cake]\nname=Big - Cake\n");
    tl::WriteTemplate(root_ / "sub" / "Cake.tfx");
    tl::WriteTemplate(root_ / "sub" / "Other.cfx");
    tl::WriteJpeg(root_ / "sub" / "Icons" / "Cake.jpg", 48, 36, 0x00FF00);  // exact: taken as it is
    tl::WriteTemplate(root_ / "broken" / "Broken.tfx");
    // The explicit length keeps the bytes after the embedded NUL. The file starts like a JPEG but
    // ends after 10 bytes, so loading it fails.
    tl::WriteText(root_ / "broken" / "Icons" / "Broken.jpg", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10));
    // A link back to the top is not followed (no loop, no second listing).
    std::filesystem::create_directory_symlink(root_, root_ / "loop");

    TitleTemplateList list;
    const RECT area{10, 20, 210, 420};
    ASSERT_TRUE(list.Create(&area, 17));
    // The path of the template in use differs in case from the file on disk, yet its row must be
    // found and selected below.
    list.Fill(root_.string(), (root_ / "sub" / "CAKE.TFX").string());
    TitleTreeList& c = *list.Control();
    // Three groups and five templates; notes.txt is not listed, and following the link would raise
    // the count.
    EXPECT_EQ(c.GetCount(), 3 + 5);
    // The "broken" folder has neither a translation nor a subject to name it, so its group is
    // called "...".
    ASSERT_EQ(c.GetItemText(Root(c, 0)), "...");
    ASSERT_EQ(c.GetItemText(Root(c, 1)), "Birthday");
    ASSERT_EQ(c.GetItemText(Root(c, 2)), "Greetings");  // from the subject before the ':'
    EXPECT_EQ(Root(c, 3), 0);
    const HTLITEM hello = Child(c, Root(c, 2), 0), zeta = Child(c, Root(c, 2), 1);
    const HTLITEM cake = Child(c, Root(c, 1), 0), other = Child(c, Root(c, 1), 1);
    const HTLITEM broken = Child(c, Root(c, 0), 0);
    EXPECT_EQ(c.GetItemText(hello), "Hello there");
    EXPECT_EQ(c.GetItemText(zeta), "Zeta");
    EXPECT_EQ(c.GetItemText(cake), "Big Cake");
    EXPECT_EQ(c.GetItemText(other), "Other");
    ASSERT_NE(list.TemplatePath(cake), nullptr);
    // The path keeps the case found on disk, not the one passed to Fill. A group row has no path
    // at all.
    EXPECT_EQ(*list.TemplatePath(cake), (root_ / "sub" / "Cake.tfx").string());
    EXPECT_EQ(list.TemplatePath(Root(c, 1)), nullptr);
    // The edited object's template is selected and shown.
    EXPECT_EQ(c.GetSelectedItem(), cake);
    EXPECT_EQ(c.VisibleItem(), cake);
    EXPECT_NE(c.GetItemState(Root(c, 1)) & kTreeListExpanded, 0u);
    EXPECT_EQ(list.RowHeight(cake), 44);
    EXPECT_EQ(list.RowHeight(Root(c, 1)), 26);

    const TreeListImages& normal = *list.Images(false);
    const TreeListImages& selected = *list.Images(true);
    // Image 0 serves the rows without a usable picture; the other three belong to Alpha, Cake and
    // Zeta, which uses _default_.jpg. Both sets have the same count.
    ASSERT_EQ(normal.Count(), 4);
    ASSERT_EQ(selected.Count(), 4);
    int32_t n = -1, s = -1;
    for (HTLITEM item : {other, broken}) {  // no thumbnail, or one that does not load: image 0
        ASSERT_TRUE(c.GetItemImages(item, n, s));
        EXPECT_EQ(n, 0);
        EXPECT_EQ(s, 0);
    }
    c.GetItemImages(hello, n, s);
    ASSERT_GT(n, 0);
    // Opposite corners are red, so the scaled picture fills the whole 48 by 36 area.
    EXPECT_TRUE(tl::ThumbnailNear(tl::ThumbnailPixel(*normal.Get(n), 0, 0), 0x0000FF));
    EXPECT_TRUE(tl::ThumbnailNear(tl::ThumbnailPixel(*normal.Get(n), 47, 35), 0x0000FF));
    EXPECT_TRUE(tl::ThumbnailNear(tl::ThumbnailPixel(*selected.Get(s), 47, 35), 0x0000FF));
    c.GetItemImages(cake, n, s);
    EXPECT_TRUE(tl::ThumbnailNear(tl::ThumbnailPixel(*normal.Get(n), 24, 18), 0x00FF00));
    c.GetItemImages(zeta, n, s);
    const CQZ_DIB& small = *normal.Get(n);
    // A 20 by 10 picture centred in 48 columns starts at (48 - 20) / 2 = 14 and ends at column 33;
    // its last row is 9.
    EXPECT_TRUE(tl::ThumbnailNear(tl::ThumbnailPixel(small, 14, 0), 0xFF0000));
    EXPECT_TRUE(tl::ThumbnailNear(tl::ThumbnailPixel(small, 33, 9), 0xFF0000));
    // Column 13 is just left of the picture. The background is not part of the JPEG, so its colour
    // can be compared exactly.
    EXPECT_EQ(tl::ThumbnailPixel(small, 13, 0), 0x000000u);   // the thumbnail background
    EXPECT_EQ(tl::ThumbnailPixel(small, 20, 10), 0x000000u);  // below the picture
    // The selected set holds the same picture on another background.
    EXPECT_EQ(tl::ThumbnailPixel(*selected.Get(s), 13, 0), 0x92D6FFu);

    // The areas over the placeholder.
    EXPECT_EQ(c.AreaRect(3)->right, 210 - 17);
    // The 17 passed to Create is taken off the right and the bottom edge, giving 193 and 403.
    EXPECT_EQ(c.AreaRect(3)->bottom, 420 - 17);
    // These two areas meet at y = 45, which is 25 below the top of the placeholder.
    EXPECT_EQ(c.AreaRect(7)->bottom, 45);
    EXPECT_EQ(c.AreaRect(4u | 0x80000000u)->top, 45);
    EXPECT_EQ(c.GetSpacing().cx, 48);
    // A group row toggles.
    EXPECT_TRUE(list.ToggleGroup(Root(c, 1)));
    // The group was open because it holds the selected row, so the first toggle closes it. A
    // template row is refused.
    EXPECT_EQ(c.GetItemState(Root(c, 1)) & kTreeListExpanded, 0u);
    EXPECT_FALSE(list.ToggleGroup(cake));
    list.Destroy();
    EXPECT_FALSE(list.Created());
}

TEST_F(TemplateList, NoControlOrNoPlaceholderFailsTheCreationAndAnEmptyPlaceholderSkipsTheAreas) {
    TitleTemplateList list;
    EXPECT_FALSE(list.Create(nullptr));
    EXPECT_FALSE(list.Created());
    // Left equals right, so the width is 0 although the height is 95. The control is still
    // created, only without areas.
    const RECT empty{5, 5, 5, 100};
    ASSERT_TRUE(list.Create(&empty));
    EXPECT_FALSE(list.Control()->AreaRect(1).has_value());
    // A folder that does not exist gives an empty list, not a failure.
    list.Fill((root_ / "missing").string(), "");
    EXPECT_EQ(list.Control()->GetCount(), 0);
    // With a factory that yields no control, Create fails even for a valid placeholder.
    SetTitleTreeListFactory([] { return std::unique_ptr<TitleTreeList>(); });
    const RECT area{0, 0, 100, 100};
    TitleTemplateList none;
    EXPECT_FALSE(none.Create(&area));
}

// Good and bad values are mixed in one file to show that a bad one costs only its own setting.
TEST_F(TemplateList, TheLookComesFromTheSkinAndBadValuesKeepTheDefaults) {
    const std::filesystem::path ini = root_ / "CVideoTitle.ini";
    tl::WriteText(ini,
              "[initialization]\n"
              "qztlc_preset_heightgroup=30\n"
              "qztlc_preset_heighttitle=-5\n"
              "qztlc_preset_textcolortitle=0x112233\n"
              "qztlc_preset_bkgcolor=banana\n"
              "qztlc_preset_font=Sans, 12, 400, 0\n"
              "qztlc_preset_iconmargins=1,2,3\n"
              "qztlc_preset_iconsize=0,0,64,48\n");
    const TitleTemplateLook look = ReadTitleTemplateLook(ini.string());
    EXPECT_EQ(look.heightGroup, 30);
    // The height of -5 is rejected, and the default of 44 stays.
    EXPECT_EQ(look.heightTitle, 44);
    EXPECT_EQ(look.textColourTitle, 0x112233u);
    EXPECT_EQ(look.backgroundColour, 0u);
    EXPECT_EQ(look.fontFace, "Sans");
    EXPECT_EQ(look.fontHeight, 12);
    // Three numbers are too few for the margins, so none of them is taken: left stays 8 and does
    // not become 1.
    EXPECT_EQ(look.iconMargins.left, 8);
    // The size is taken from the last two of the four numbers.
    EXPECT_EQ(look.iconWidth, 64);
    EXPECT_EQ(look.iconHeight, 48);
    const TitleTemplateLook none = ReadTitleTemplateLook((root_ / "absent.ini").string());
    EXPECT_EQ(none.heightTitle, 44);
    EXPECT_EQ(none.textColourTitleSelected, 0x92D6FFu);
}

TEST_F(TemplateList, DamagedTemplateFilesGiveNoSubject) {
    tl::WriteText(root_ / "short.tfx", "RIFF");
    // All three sizes claim 0x7FFFFFFF bytes. The headers take 32 bytes, and only the two bytes
    // "ab" follow, so the subject ends where the file does. The explicit length keeps the header
    // at exactly 32 bytes.
    tl::WriteText(root_ / "huge.tfx", std::string("RIFF\xFF\xFF\xFF\x7FKTRVLIST\xFF\xFF\xFF\x7FINFOISBJ\xFF\xFF\xFF\x7F", 32) + "ab");
    EXPECT_EQ(ReadTemplateSubject((root_ / "short.tfx").string()), "");
    EXPECT_EQ(ReadTemplateSubject((root_ / "huge.tfx").string()), "ab");
    EXPECT_EQ(ReadTemplateSubject((root_ / "absent.tfx").string()), "");
    TitleTemplateList list;
    const RECT area{0, 0, 100, 100};
    ASSERT_TRUE(list.Create(&area));
    list.Fill(root_.string(), "");
    // "ab" has no ':' and becomes the row text as a whole; it sorts before "short", the row named
    // after its file.
    EXPECT_EQ(list.Control()->GetItemText(list.Control()->GetNextItem(list.Control()->GetRootItem(), kTreeListChild)),
              "ab");
}

TEST_F(TemplateList, AMinimumLengthAsksAndALaterTemplateGivesTheLengthBack) {
    // The minimum is looked up by the template's name, in seconds. The templates themselves are
    // never written, as only their paths are needed.
    tl::WriteText(root_ / "presetinfo.ini", "[Long]\nminlength=8\n[Short]\nminlength=2\n");
    const std::string longer = (root_ / "Long.tfx").string(), shorter = (root_ / "Short.tfx").string();
    const std::string plain = (root_ / "Plain.tfx").string();
    const int32_t rate = movie_->pi_Periods;
    // The title starts at 1000 and lasts five seconds, too short for "Long" but enough for
    // "Short".
    PlayListEntry* title = Add(3, 1000, 1000 + 5 * rate, SI_FLAG_TITLE);
    ASSERT_NE(title, nullptr);
    ASSERT_EQ(GetPresetMinLength(longer.c_str()), 8);
    app_test::AppWithMainFrame app;  // the question goes through the main window
    SetAppServices(&app);
    // The same state goes through all the calls; it carries the original length from a lengthening
    // to the later template that gives it back.
    TemplateLengthState state;

    requesters_.Script(RequesterAction::Press(2));  // "Ignore": the template is refused
    EXPECT_FALSE(TitleTemplateList::CheckMinimumLength(longer, title, movie_, state));
    ASSERT_EQ(requesters_.Shown().size(), 1u);
    EXPECT_NE(requesters_.Shown()[0].text.find("default length is too short"), std::string::npos);
    // A refused template leaves the length as it was.
    EXPECT_EQ(title->ple_EndZeit - title->ple_StartZeit, 5 * rate);

    requesters_.Script(RequesterAction::Press(1));  // "Yes": lengthened to 8 s
    EXPECT_TRUE(TitleTemplateList::CheckMinimumLength(longer, title, movie_, state));
    EXPECT_EQ(title->ple_EndZeit - title->ple_StartZeit, 8 * rate);
    EXPECT_TRUE(state.lengthened);
    // A template that fits the remembered length asks nothing and gives it back.
    EXPECT_TRUE(TitleTemplateList::CheckMinimumLength(shorter, title, movie_, state));
    EXPECT_EQ(title->ple_EndZeit - title->ple_StartZeit, 5 * rate);
    requesters_.Script(RequesterAction::Press(1));
    EXPECT_TRUE(TitleTemplateList::CheckMinimumLength(longer, title, movie_, state));
    // "Plain" has no section in presetinfo.ini, so it sets no minimum and the title returns to
    // five seconds.
    EXPECT_TRUE(TitleTemplateList::CheckMinimumLength(plain, title, movie_, state));
    EXPECT_EQ(title->ple_EndZeit - title->ple_StartZeit, 5 * rate);
    // Only the three calls with "Long" asked: one Ignore and two Yes.
    EXPECT_EQ(requesters_.Shown().size(), 3u);
    // The app is a local object, so the global pointer to it is cleared before it goes out of
    // scope.
    SetAppServices(nullptr);
}
