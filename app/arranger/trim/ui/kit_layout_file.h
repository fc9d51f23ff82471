#pragma once
// The layout files of the mixer's control kit: a small INI text beside the
// kit's bitmaps that gives a window's design size, whether it has a caption,
// and where each named control of the window's control table stands.
//
//   [Window]
//   Width=662          design size of the root, in kit units
//   Height=420
//   Caption=1          a captioned window (else framed)
//   [Controls]
//   OK_BUTTON=560,380,40,18              x, y, width, height
//   CHENDIN_BUTTON=10,250,20,18,32,250,20,18   a pair: minus, then plus
//   OK_BUTTON.Label=OK                   the control's label
//
// Files of 0 or 65535 bytes and more are refused; names the table does not
// know are skipped, as are lines that are not "key=value" and numbers that
// do not parse. A rectangle with a negative or huge size is skipped too.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SctrlControl;

// One row of a kit window's control table, as the layout file sees it.
struct KitControlName {
    int32_t id = 0;
    int32_t count = 1;  // 2 for a minus and plus pair (sub-indexes 0 and 1)
    const char* name = nullptr;
};

struct KitLayoutPlacement {
    std::string name;
    int32_t rects[2][4] = {};
    int32_t count = 0;  // rectangles given: 1, or 2 for a pair
    std::string label;
    bool hasLabel = false;
};

struct KitLayout {
    int32_t width = 0, height = 0;
    bool caption = false;
    std::vector<KitLayoutPlacement> placements;
};

inline constexpr size_t kKitLayoutMaxBytes = 65535;

// False (nothing in *out) when the size is outside 0 < size < 65535.
bool ParseKitLayout(const char* data, size_t size, KitLayout* out);

// Places the controls of the table that the layout names under the root (by
// id and sub-index) and gives the root the design size; the number of
// controls placed. Controls the layout does not name keep their place.
int ApplyKitLayout(SctrlControl* root, const KitLayout& layout, const KitControlName* table, size_t rows);

// The kit's layout reader: the file from the kit's folder (`folder`, else
// the program's "Bitmaps/Mixer" data folder), parsed and applied; -1 when
// the file is missing, unreadable or refused by its size. *layout (when
// given) gets what was read.
int ApplyKitLayoutFile(SctrlControl* root, const char* fileName, const KitControlName* table, size_t rows,
                       const std::string& folder = {}, KitLayout* layout = nullptr);

// The program's folder of kit files.
std::string KitFolder();
