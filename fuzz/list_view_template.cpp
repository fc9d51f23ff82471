// The view template of the video plug-in manager's lists, read from the keys
// of a layout section ("key=value" lines): colours, rectangles, fonts and
// flag lists, the offset positions and the check-box cuts.

#include <map>

#include "engine/video/vfx/ui/plugin_list_box.h"
#include "fuzz/fuzz_target.h"

VIDCRAFT_FUZZ_TARGET(list_view_template)

static int FuzzOne(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::string> keys;
    size_t start = 0;
    // The last line may lack a newline: end then becomes text.size() and start moves one past it,
    // which ends the loop.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        const size_t equals = line.find('=');
        // Only the first '=' splits, so a value may hold more of them, and a '\r' before the
        // newline stays in the value. A line without '=' is dropped, and a repeated key keeps its
        // last value.
        if (equals != std::string::npos) keys[line.substr(0, equals)] = line.substr(equals + 1);
        start = end + 1;
    }
    // A missing key returns nullopt while "key=" returns an empty string, so the template reader
    // can tell them apart. The map is captured by reference and must outlive this reader.
    const vidcraft::video::vfx::LayoutKeyReader reader = [&keys](const std::string& key) -> std::optional<std::string> {
        auto it = keys.find(key);
        return it != keys.end() ? std::optional<std::string>(it->second) : std::nullopt;
    };
    for (bool checkBoxes : {false, true}) (void)vidcraft::video::vfx::ReadListViewTemplate(reader, checkBoxes);
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    return {
        "textColor=0, 0, 0\nbackgroundColor=255,255,255\nselectedBkgColor=10, 20, 30, 255\n"
        "font.name=Sans\nfont.height=-11\nfont.quality=ANTIALIASED_QUALITY|CLEARTYPE_QUALITY\n"
        "placement=0, 0, 120, 200\nborders=2, 2, 2, 2\noffset=4, 4, 0, 0\nvscroll=100, 4, 116, 196\n"
        "minimumMainSize=40, 40\nheaderPlacement=0, 200, 120, 300\nheaderFont.weight=700\n",
        "placementCheckbox=0, 0, 13, 13\nplacementCheckboxIndeterminate=13, 0, 26, 13\n",
        "offset=-2147483648, 2147483647, 0, 0\nheadctrl=2147483647, -2147483648, 1, 1\n",
    };
}
