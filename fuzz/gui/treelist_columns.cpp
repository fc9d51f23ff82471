// The tree-list view's column texts as a user's INI file holds them: the
// bytes are an INI document whose "[List]" section is loaded into a view in
// report mode (with the key prefix "Files" when the first byte is odd, else
// the plain keys), the header's columns read back and saved into another
// document and loaded from there again; the same bytes, split in three, are
// also given to the view as order, width and name texts directly, and each
// line (at most 255 characters, as the profile functions hand it over) to
// the colour-key parser of the view's INI colours.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/ini_file_reader.h"
#include "fuzz/fuzz_target.h"
#include "gui/treelist/treelist_view.h"
#include "platform/desktop/controls.h"

namespace fuzz_treelist_columns {

namespace {

class Parent final : public CWnd {};

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    plat::desktop::RegisterStandardControls();
    Parent parent;
    parent.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr);
    CQZ_QZTLCView view;
    view.Create(&parent, 0, 0, 400, 300, 0, 0, 0, nullptr, nullptr);
    view.SetViewMode(kQZTLCViewReport);
    const char* prefix = (data[0] & 1) != 0 ? "Files" : nullptr;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

    CQZIniFileReader ini;
    ini.LoadFromMemory(text.data(), text.size());
    view.LoadColumns(&ini, "List", prefix);
    view.ReadBackColumns();
    CQZIniFileReader saved;
    saved.LoadFromMemory("", 0);
    if (view.SaveColumns(&saved, "List", prefix)) view.LoadColumns(&saved, "List", prefix);

    const size_t third = text.size() / 3;
    view.SetColumns(text.substr(0, third).c_str(), text.substr(third, third).c_str(), text.substr(2 * third).c_str());
    view.ReadBackColumns();
    view.SetViewMode(kQZTLCViewList);  // the texts carried across a mode without header
    view.SetViewMode(kQZTLCViewReport);
    size_t at = 0;
    while (at <= text.size()) {
        const size_t end = std::min(text.find('\n', at), text.size());
        int rgba[4] = {0, 0, 0, 0};
        ParseColorKeyValue(std::string_view(text).substr(at, std::min<size_t>(end - at, 255)), rgba);
        at = end + 1;
    }
    view.Destroy();
    parent.DestroyWindow();
    return 0;
}
static std::vector<std::string> FuzzSeeds() {
    return {
        std::string("\1[List]\nFiles_ColData=0,1\nFiles_ColWidths=1,180\nFiles_ColNames=\"\",\"Name\"\n"),
        std::string(1, '\0') + "[List]\nColData=0,1,2\nColWidths=1,100,50\nColStringRes=0,1,2\n",
        std::string("\1[List]\nFiles_ColData=7 8\nFiles_ColWidths=wide,12\nFiles_ColNames=\"A\",\"B\n"),
        std::string(1, '\0') + "[List]\nColData=1,2\nColWidths=10,20\nColNames=Name,Size\n",
        std::string(1, '\0') + "10,20,30\n300,-5,255,256,9\n,,\n",
    };
}

}  // namespace fuzz_treelist_columns

VIDCRAFT_FUZZ_TARGET(treelist_columns)
