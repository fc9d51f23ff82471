// A movie of five slots shown by the storyboard window in its shipped
// layout and style: two lines of slots, the second selected, painted
// headless and compared with the golden picture beside these tests (exact
// outside the slots' name bands, within a tolerance for glyph edges there).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/arranger/storyboard/ui/tests/storyboard_window_test_support.h"
#include "model/arrangement/play_list_entry.h"
#include "platform/image/picture_file.h"

namespace storyboard_golden_test {

// Compared with the largest difference in any one channel, not the sum: inside a name band 48
// steps still pass and 49 fail.
constexpr int kTextTolerance = 48;  // per channel, for anti-aliased glyph edges

// Pixel lists and golden pictures count from the content area's top left corner, while slot
// rectangles are in window coordinates, so each crossing between the two adds or subtracts
// area.left and area.top.
class StoryboardGolden : public storyboard_window_support::StoryboardWindowFixture {
protected:
    // The content area's pixels as 0x00RRGGBB, row by row.
    std::vector<uint32_t> Shot(const RECT& area) {
        ::UpdateWindow(window_->m_hWnd);
        // The pending paint has to run before this, since GetPixel reads what already stands on
        // the window.
        HDC dc = ::GetDC(window_->m_hWnd);
        std::vector<uint32_t> out;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                const COLORREF c = ::GetPixel(dc, x, y);
                // A COLORREF holds red in its lowest byte, so red and blue change places: RGB(62,
                // 66, 76) is read as 0x4C423E and stored as 0x3E424C.
                out.push_back(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
            }
        ::ReleaseDC(window_->m_hWnd, dc);
        return out;
    }
    // Takes window coordinates. The loop's five slots match the row the test makes; right and
    // bottom edges are outside the band.
    bool InNameBand(int x, int y) {
        for (int i = 0; i < 5; ++i) {
            const StoryboardSlotRects r =
                StoryboardSlotRectsFor(window_->SlotRect(i), window_->Style().thumbBorders,
                                       window_->Style().textBorders, 0.0);
            if (x >= r.text.left && x < r.text.right && y >= r.text.top && y < r.text.bottom)
                return true;
        }
        return false;
    }
    ::testing::AssertionResult MatchesGolden(const std::vector<uint32_t>& shot, const RECT& area,
                                             const std::string& name) {
        const int w = area.right - area.left, h = area.bottom - area.top;
        const std::string path = std::string(VIDCRAFT_STORYBOARD_GOLDEN_FOLDER) + "/" + name;
        const char* update = std::getenv("VIDCRAFT_UPDATE_GOLDEN");
        // A missing picture is written from this shot and the test passes without comparing. The
        // variable asks for the same rewrite when its first character is 1.
        if ((update != nullptr && *update == '1') || !std::filesystem::exists(path)) {
            vidcraft::image::Picture p;
            p.width = w, p.height = h, p.layout = vidcraft::image::Layout::Bgra32;
            p.stride = static_cast<size_t>(w) * 4;
            p.pixels.resize(p.stride * h);
            for (size_t i = 0; i < shot.size(); ++i) {
                // Bytes go in as blue, green, red, alpha, so 0x3E424C becomes 4C 42 3E FF.
                p.pixels[i * 4] = shot[i] & 0xFF, p.pixels[i * 4 + 1] = (shot[i] >> 8) & 0xFF;
                p.pixels[i * 4 + 2] = (shot[i] >> 16) & 0xFF, p.pixels[i * 4 + 3] = 0xFF;
            }
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            if (vidcraft::image::SavePngFile(path, p) != vidcraft::image::Status::Ok)
                return ::testing::AssertionFailure() << "could not write " << path;
            return ::testing::AssertionSuccess() << "wrote " << path;
        }
        vidcraft::image::Picture p;
        // The size must agree before the loop, because the same x and y index both the file's rows
        // and the shot.
        if (vidcraft::image::LoadPictureFile(path, {}, p) != vidcraft::image::Status::Ok ||
            p.width != w || p.height != h)
            return ::testing::AssertionFailure() << "cannot read " << path;
        // The step comes from the loaded picture, whose layout may differ from the one saved; only
        // the first three bytes of a pixel are compared.
        const int bpp = p.BytesPerPixel();
        for (int y = 0; y < h; ++y) {
            const uint8_t* row = p.Row(y);
            for (int x = 0; x < w; ++x) {
                const uint32_t want =
                    (row[x * bpp + 2] << 16) | (row[x * bpp + 1] << 8) | row[x * bpp];
                const uint32_t got = shot[static_cast<size_t>(y) * w + x];
                if (got == want) continue;
                // Got 0x3E424C against want 0x5E4A4C differs by 32, 8 and 0, so worst is 32. The
                // casts to int keep a negative difference from wrapping around.
                int worst = 0;
                for (int shift : {0, 8, 16})
                    worst = std::max(worst, std::abs(static_cast<int>((got >> shift) & 0xFF) -
                                                     static_cast<int>((want >> shift) & 0xFF)));
                if (!InNameBand(x + area.left, y + area.top) || worst > kTextTolerance)
                    return ::testing::AssertionFailure()
                           << "pixel " << x << "," << y << ": " << std::hex << got << " not "
                           << want << " against " << path;
            }
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(StoryboardGolden, TwoLinesOfSlotsFromOurLayoutMatchTheGoldenPicture) {
    MakeRow(5);
    const char* names[] = {"Arrival", "Harbour", "Market", "Lighthouse", "Sunset"};
    for (int i = 0; i < 5; ++i) Name(On(0)[i], names[i]);
    Select(On(0)[1]);
    CMultiLineSBDrawModeWindow& window = Storyboard();
    // Five slots at three to a line leave two on the second. The slot positions below rest on
    // this, so a mismatch ends the test here.
    ASSERT_EQ(window.Lines().lines, 2);
    ASSERT_EQ(window.Lines().perLine, 3);
    const RECT area = window.ContentRect();
    const std::vector<uint32_t> shot = Shot(area);
    // The picture holds what the layout and style say: the slot colour, the
    // selected slot's colour and frame, the black picture areas, the grid.
    const StoryboardStyle& style = window.Style();
    // Takes a window point and turns the stored value back into a COLORREF, so it can be compared
    // with the style's colours directly.
    auto at = [&](POINT p) {
        const uint32_t c = shot[static_cast<size_t>(p.y - area.top) * (area.right - area.left) +
                                (p.x - area.left)];
        return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
    };
    const RECT first = window.SlotRect(0), second = window.SlotRect(1);
    EXPECT_EQ(at({first.left + 3, first.bottom - 3}), style.item);
    EXPECT_EQ(at({second.left + 2, second.top + 2}), style.frameSelected);
    EXPECT_EQ(at({(first.left + first.right) / 2, first.top + 20}), RGB(0, 0, 0));
    // A RECT's bottom is exclusive, so this row lies just below the first slot, on the grid line.
    EXPECT_EQ(at({area.left + 1, first.bottom}), style.lines);
    // The checks above don't depend on the file, so they still test the painting in a run that
    // only writes the golden picture.
    EXPECT_TRUE(MatchesGolden(shot, area, "two_line_storyboard.png"));
}

}  // namespace storyboard_golden_test
