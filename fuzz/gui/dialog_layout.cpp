// Dialog layout files: the bytes as the layout file of a headless skinned
// dialog (with a dialog item to subclass and a fixed control template file
// beside it): loaded, its controls built, its anchors applied, the dialog
// resized twice and closed. Its TREE_ELEMENTS section is read into a tree
// whose groups are opened one by one and anchored again.

#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "gui/controls/gui_library_object.h"
#include "gui/controls/tree_alignment/tree_alignment_builder.h"
#include "gui/dialogs/beauty_dialog.h"
#include "gui/library/ini_reader_cache.h"
#include "platform/desktop/dialogs.h"

namespace fuzz_dialog_layout {

namespace {

// Loads the layout from inside OnInitDialog, so the folder member has to be set before
// CreateIndirect is called.
class FuzzDialog : public CQZ_BeautyDialog {
public:
    std::string folder;
    BOOL OnInitDialog() override {
        CQZ_BeautyDialog::OnInitDialog();
        // Ties the name Item to control id 300, the id DialogWords gives its one item. It comes
        // before LoadLayout so that an [Item] section with create=subclass has a control to refer
        // to.
        RegisterControlName("Item", 300, nullptr, nullptr);
        LoadLayout(folder.c_str(), "dialog_layout.ini", this);
        return TRUE;
    }
};

// Builds a dialog template in memory as 16-bit words: style, extended style, item count, position
// and size, then three zero words for no menu, the default class and an empty title. One item
// follows. Each 32-bit value goes in low word first, so 0x12345678 becomes 0x5678, 0x1234.
std::vector<uint16_t> DialogWords() {
    std::vector<uint16_t> words;
    auto dword = [&](uint32_t v) {
        words.push_back(static_cast<uint16_t>(v));
        words.push_back(static_cast<uint16_t>(v >> 16));
    };
    dword(WS_POPUP | WS_VISIBLE);
    dword(0);
    words.push_back(1);
    for (uint16_t v : {0, 0, 100, 80}) words.push_back(v);
    for (int i = 0; i < 3; ++i) words.push_back(0);
    // An item has to start on a 4-byte boundary. The header is 2 + 2 + 1 + 4 + 3 = 12 words,
    // already even, so nothing is added now; a title of another length could make the count odd.
    if (words.size() % 2) words.push_back(0);
    dword(WS_CHILD | WS_VISIBLE);
    dword(0);
    for (uint16_t v : {2, 2, 20, 8}) words.push_back(v);
    words.push_back(300);
    // 0xFFFF says that the number of a predefined class follows, and 0x82 is the static control.
    // The two zeros after it are an empty text and no creation data.
    words.push_back(0xFFFF);
    words.push_back(0x82);
    words.push_back(0);
    words.push_back(0);
    return words;
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    if (!IsGuiLibraryObjectAlive()) InitGuiLibraryObject();
    fuzz::WriteTempFile("dialog_controls.ini",
                        std::string("[Button]\ncontrolClass=CQZ_UniButton\n[Label]\ncontrolClass=CQZ_Static\n"
                                    "[Frame]\ncontrolClass=CQZ_ColorFrame\n[List]\ncontrolClass=CQZ_ListBox\n"));
    const std::string path = fuzz::WriteTempFile("dialog_layout.ini", data, size);
    // The cache holds the previous input's reader under this name.
    (void)GetCachedIniFileReader(path.c_str(), true);
    const std::vector<uint16_t> words = DialogWords();
    FuzzDialog dialog;
    dialog.folder = fuzz::TempFolder();
    if (dialog.folder.empty() || dialog.folder.back() != '/') dialog.folder += '/';
    if (!dialog.CreateIndirect(reinterpret_cast<const DLGTEMPLATE*>(words.data()))) return 0;
    ::SetWindowPos(dialog.m_hWnd, nullptr, 0, 0, 640, 480, SWP_NOMOVE | SWP_NOZORDER);
    ::SetWindowPos(dialog.m_hWnd, nullptr, 0, 0, 20, 10, SWP_NOMOVE | SWP_NOZORDER);
    if (CQZLayoutManager* manager = dialog.GetLayoutManager()) {
        for (uint32_t set = 0; set < manager->GetSetCount(); ++set) {
            if (manager->SelectLayoutSet(set)) manager->ApplyLayout(0, 0);
        }
        // Back to set 0, so that the tree's anchors are cleared and added there and not in the set
        // the loop above chose last.
        manager->SelectLayoutSet(0);
        // Held until the block ends: the builder gets only the raw pointer, and being declared
        // later it is destroyed first.
        const std::shared_ptr<CQZIniFileReader> reader = GetCachedIniFileReader(path.c_str());
        TreeAlignmentBuilder tree(reader.get(), &dialog.Designer());
        std::vector<std::string> names;
        for (const TreeAlignmentBuilder::ElementPtr& element : tree.GetRoot()->children)
            names.push_back(element->payload.name);
        for (const std::string& name : names) {
            tree.SetExpanded(tree.GetRoot(), name, true);
            // Without this the anchors of earlier rounds would stay beside the new ones. No group
            // is closed here, so with three groups the rounds run with one, two and then three
            // opened.
            manager->ClearCurrentSet();
            tree.AddAnchors(tree.GetRoot(), 0, manager);
            manager->ApplyLayout(0, 0);
        }
    }
    dialog.DestroyWindow();
    return 0;
}

// Layouts with every kind of section and anchor line.
static std::vector<std::string> FuzzSeeds() {
    // The first layout has three anchor sets and an offset of -2147483648. The second names itself
    // as generalControlsFile, the third names a template file that is not written here, and the
    // fourth has tree groups sharing Ok and L, plus the element Nowhere, which has no section.
    return {"[dialog]\nname=Fuzz\nposition=0, 0, 300, 200\ncontrolTemplateFile=dialog_controls.ini\n"
            "dialogIniFlags=QZBDD_FLAG_USE_INI_Z_ORDER|QZBDD_FLAG_USE_DIALOG_CLIENT_POSITION\n"
            "[Ok]\ntype=CQZ_UniButton\ntemplate=Button\ncreate=create\nstyle=WS_VISIBLE\nposition=1,2,50,20\n"
            "text=OK\n[Item]\ntype=CQZ_Static\ntemplate=Label\ncreate=subclass\nstyle=WS_VISIBLE\ntext=T\n"
            "[L]\ntype=CQZ_ListBox\ntemplate=List\ncreate=create\nstyle=WS_VISIBLE\nstyleEx=WS_EX_CLIENTEDGE\n"
            "position=5 30 100 150\n[x]\ntype=cqz_edit\ntemplate=Label\ncreate=create\nstyle=WS_VISIBLE\n"
            "position=0,0,1,1\n[ALIGNMENT0]\ntype=CQZ_Static\n[ALIGNMENT1]\n"
            "a=Ok,0,0,0,QZGUI_RIGHT,QZGUI_BOTTOM,0,0,0,10,10\n"
            "b=L,Ok,QZGUI_PERCENT_WIDTH,QZGUI_TOP,QZGUI_PERCENT_WIDTH,QZGUI_BOTTOM,QZGUI_SIZEX|QZGUI_SIZEY,"
            "10,-5,90,5\nc=Item,L,0,QZGUI_PERCENT_HEIGHT,0,0,QZGUI_CENTERX|QZGUI_CENTERY\n"
            "d=Ok,0,QZGUI_TOP,0,0,0,0\n[ALIGNMENT2]\ne=L,0,QZGUI_LEFT,0,0,0,QZGUI_SIZEX,-2147483648\n",
            "[dialog]\ncontrolTemplateFile=dialog_controls.ini\ndialogControlTemplateFile=dialog_controls.ini\n"
            "generalControlsFile=dialog_layout.ini\n[Frame]\ntype=CQZ_ColorFrame\ntemplate=Frame\ncreate=create\n"
            "style=WS_VISIBLE\nposition=-5,-5,2147483647,5\n[ALIGNMENT1]\nf=Frame,Frame,16,32,16,32,384,"
            "99999,-99999,0,0\n",
            "[dialog]\ncontrolTemplateFile=missing.ini\n",
            "[dialog]\ncontrolTemplateFile=dialog_controls.ini\n[Ok]\ntype=CQZ_UniButton\ntemplate=Button\n"
            "create=create\nstyle=WS_VISIBLE\nposition=1,2,50,20\n[L]\ntype=CQZ_Static\ntemplate=Label\n"
            "create=create\nstyle=WS_VISIBLE\nposition=5,30,100,50\n[TREE_ELEMENTS]\nT.01.01=Ok\nT.01.02=L\n"
            "T.01.03=Item\nT.02.01=L\nT.02.02=Ok\nT.03.01=Nowhere\n"};
}

}  // namespace fuzz_dialog_layout

VIDCRAFT_FUZZ_TARGET(dialog_layout)
