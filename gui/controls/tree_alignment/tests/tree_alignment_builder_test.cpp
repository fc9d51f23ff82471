// The tree builder reads "TREE_ELEMENTS" from layout texts and files written
// by the test, and stacks, indents and hides the statics of a skinned dialog
// loaded from a layout through its layout manager.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/config/ini_file_reader.h"
#include "gui/controls/gui_library_object.h"
#include "gui/controls/install/gui_controls.h"
#include "gui/controls/tree_alignment/tree_alignment_builder.h"
#include "gui/dialogs/beauty_dialog.h"
#include "gui/library/ini_reader_cache.h"
#include "gui/library/library_settings.h"
#include "platform/desktop/controls.h"

namespace tree_alignment_builder_test {

namespace fs = std::filesystem;
using Element = TreeAlignmentBuilder::ElementPtr;

// "name(child,child) name" with a "+" after expanded names.
std::string Dump(const Element& element) {
    // The separator depends on whose list is being written: the root has no parent, so its
    // children are parted by blanks, deeper lists by commas. Sub-trees come from recursion, so a
    // group Head with Sub1 beside an expanded X gives "Head(Sub1) X+".
    std::string out;
    for (const Element& child : element->children) {
        if (!out.empty()) out += element->parent == nullptr ? " " : ",";
        out += child->payload.name + (child->payload.expanded ? "+" : "");
        if (!child->children.empty()) out += "(" + Dump(child) + ")";
    }
    return out;
}

std::string Read(const std::string& section) {
    CQZIniFileReader reader;
    const std::string text = "[TREE_ELEMENTS]\n" + section;
    EXPECT_TRUE(reader.LoadFromMemory(text.c_str(), text.size()));
    // With a null designer the constructor stops after reading, so the result depends on the text
    // alone and no anchors are involved.
    TreeAlignmentBuilder builder(&reader, nullptr);
    return Dump(builder.GetRoot());
}

// In the two-level case the template "A.01.01" is read once for the level 1 element and again for
// its first child, which is why Head appears inside Head. The missing "A.01.04" ends the sub-level
// and the missing "A.03.01" ends level 1. With "A.01x" just the counter changes, so the third key
// asked for is "A.03x" and "A.03" is not met.
TEST(TreeAlignmentBuilder, ReadsLevelsFromTheTemplateKey) {
    struct Case {
        const char* what;
        std::string section;
        std::string tree;
    };
    // The first two texts stop at different guards: "A01" has no full stop, so the constructor
    // returns before ReadLevel, while "A." gets there but lacks the two counter characters.
    const Case cases[] = {
        {"no full stop", "A01=One\nA02=Two\n", ""},
        {"no counter after the stop", "A.=One\n", ""},
        {"flat up to the first missing key", "A.01=One\nA.02=Two\nA.04=Four\n", "One Two"},
        {"an empty value ends the level", "A.01=One\nA.02=\nA.03=Three\n", "One"},
        {"level 1 starts at the template's counter", "A.03=Three\nA.04=Four\n", "Three Four"},
        {"two levels: an element's key is its first child's",
         "A.01.01=Head\nA.01.02=Sub1\nA.01.03=Sub2\nA.02.01=Next\nA.02.02=Below\n",
         "Head(Head,Sub1,Sub2) Next(Next,Below)"},
        {"characters after the counters are kept", "A.01x=One\nA.02x=Two\nA.03=Lost\n", "One Two"},
        {"a missing section", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.section), c.tree) << c.what;
    // The root is made by the Tree constructor, so it can be dumped although nothing was read.
    EXPECT_EQ(Dump(TreeAlignmentBuilder(nullptr, nullptr).GetRoot()), "") << "no reader";
}

// ReadLevel leaves its loop once the counter passes 99, and counters are written with two digits,
// so "A.100" is never asked for although the reader holds it.
TEST(TreeAlignmentBuilder, ALevelEndsAfterNinetyNineAndNamesAreCut) {
    std::string section;
    for (int i = 1; i <= 99; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "A.%02d", i);
        section += std::string(key) + "=N" + std::to_string(i) + "\n";
    }
    CQZIniFileReader reader;
    const std::string text = "[TREE_ELEMENTS]\n" + section + "A.100=Beyond\n";
    ASSERT_TRUE(reader.LoadFromMemory(text.c_str(), text.size()));
    TreeAlignmentBuilder builder(&reader, nullptr);
    ASSERT_EQ(builder.GetRoot()->children.size(), 99u);
    EXPECT_EQ(builder.GetRoot()->children.back()->payload.name, "N99");

    const std::string longName(300, 'n');
    // The value buffer has 256 bytes including the terminating zero, which leaves 255 of the 300
    // characters.
    EXPECT_EQ(Read("A.01=" + longName + "\n"), std::string(255, 'n'));
}

// Duplicate names: Find keeps the last in pre-order, SetExpanded the first of each list.
TEST(TreeAlignmentBuilder, TreeOperationsOnDuplicateNames) {
    TreeAlignmentBuilder tree(nullptr, nullptr);
    auto add = [&](const Element& parent, const char* name) {
        TreeAlignmentBuilderNode node;
        node.name = name;
        return tree.AddChild(parent, node);
    };
    // The tree becomes A(X,X) B(X) C. Pre-order meets x1, x2 and then x3, so x3 is the match that
    // Find keeps.
    const Element a = add(tree.GetRoot(), "A");
    const Element x1 = add(a, "X");
    const Element x2 = add(a, "X");
    const Element b = add(tree.GetRoot(), "B");
    const Element x3 = add(b, "X");
    const Element c = add(tree.GetRoot(), "C");
    EXPECT_EQ(tree.Find(TreeAlignmentBuilder::TreeElementNameComparer("X")).get(), x3.get());
    EXPECT_EQ(tree.Find(TreeAlignmentBuilder::TreeElementNameComparer("x")).get(), nullptr) << "case counts";
    EXPECT_EQ(x1->parent, a.get());

    // The search enters A and B separately. The hit on x1 ends A's list before x2 is reached,
    // while B's list still gets its own hit.
    tree.SetExpanded(tree.GetRoot(), "X", true);
    EXPECT_TRUE(x1->payload.expanded);
    EXPECT_FALSE(x2->payload.expanded) << "only the first of a list";
    EXPECT_TRUE(x3->payload.expanded);

    // GetSibling recognises an element by its payload, so it is asked about names that occur once.
    // C is last in its list and the root has no parent, hence the null results.
    EXPECT_EQ(tree.GetSibling(b, true).get(), c.get());
    EXPECT_EQ(tree.GetSibling(b, false).get(), a.get());
    EXPECT_EQ(tree.GetSibling(c, true).get(), nullptr);
    EXPECT_EQ(tree.GetSibling(tree.GetRoot(), true).get(), nullptr);

    // The list entries at index 0 and 2 are exchanged, and each element takes its children along.
    tree.Swap(a, c);
    EXPECT_EQ(Dump(tree.GetRoot()), "C B(X+) A(X+,X)");
    TreeAlignmentBuilderNode nowhere;
    nowhere.name = "Nowhere";
    // This element was not added with AddChild, so no list contains an equal payload and Swap
    // leaves before exchanging anything.
    tree.Swap(a, TreeAlignmentBuilder::ElementPtr(new TreeAlignmentBuilder::TreeElement{{}, 0, nullptr, nowhere}));
    EXPECT_EQ(Dump(tree.GetRoot()), "C B(X+) A(X+,X)") << "nothing when one is not found";

    // Remove goes by address, not by payload. The local pointer still counts as a holder of A,
    // which keeps A's children alive and x1's plain parent pointer valid.
    tree.Remove(a);
    EXPECT_EQ(Dump(tree.GetRoot()), "C B(X+)");
    EXPECT_EQ(tree.GetRoot()->childCount, 2u);
    EXPECT_EQ(x1->parent, a.get()) << "a removed element lives on with its holders";
    EXPECT_EQ(a->children.size(), 2u);
}

// Lays out a DLGTEMPLATE by hand: style, extended style, item count 0, then x, y, width and
// height, followed by three zero words for no menu, the default class and an empty title. The
// controls come from the layout file instead.
std::vector<uint16_t> DialogTemplate() {
    std::vector<uint16_t> words;
    // The low word goes first, since Open reads the words back as a structure with 32-bit fields.
    auto dword = [&](uint32_t v) {
        words.push_back(static_cast<uint16_t>(v));
        words.push_back(static_cast<uint16_t>(v >> 16));
    };
    dword(WS_POPUP | WS_VISIBLE);
    dword(0);
    words.push_back(0);
    for (short v : {short(0), short(0), short(200), short(300)}) words.push_back(static_cast<uint16_t>(v));
    words.push_back(0);
    words.push_back(0);
    words.push_back(0);
    return words;
}

// The folder must be set before Open, because the layout is loaded from it while the dialog
// initialises. The outcome is kept in a flag, as OnInitDialog's own result does not report it.
class Grouped : public CQZ_BeautyDialog {
public:
    std::string folder;
    bool loaded = false;
    BOOL OnInitDialog() override {
        CQZ_BeautyDialog::OnInitDialog();
        loaded = LoadLayout(folder.c_str(), "layout.ini", this);
        return TRUE;
    }
    bool Open() {
        words_ = DialogTemplate();
        return CreateIndirect(reinterpret_cast<const DLGTEMPLATE*>(words_.data())) != FALSE;
    }

private:
    std::vector<uint16_t> words_;
};

class TreeAlignmentLayout : public ::testing::Test {
protected:
    // The controls have to be registered and installed and both files written before the dialog
    // opens, since opening it already creates the statics from the layout.
    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        // The process id keeps test processes running side by side out of each other's folder. The
        // closing slash is needed because file names are simply appended.
        root_ = (fs::temp_directory_path() / ("vidcraft_tree_alignment_" + std::to_string(::getpid()))).string() + "/";
        fs::create_directories(root_ + "templates");
        ASSERT_TRUE(InitGuiLibraryObject());
        ASSERT_TRUE(InstallGuiControls());
        Write("templates/controls.ini", "[Label]\ncontrolClass=CQZ_Static\noptions=QZS_OPT_INIT\n");
        std::string layout =
            "[DIALOG]\nname=Grouped\nposition=0, 0, 200, 300\ncontrolTemplateFile=templates/controls.ini\n";
        // Heights: Head 20, Sub1 15, Sub2 25, Next 30, Last 10.
        const struct {
            const char* name;
            int height;
        } controls[] = {{"Head", 20}, {"Sub1", 15}, {"Sub2", 25}, {"Next", 30}, {"Last", 10}};
        // Each control starts at left 50 and top 200, away from where the tree would put it. Head
        // gets bottom 220, so its height is 20, and a top still at 200 later proves that no
        // vertical anchor applied.
        for (const auto& c : controls)
            layout += std::string("[") + c.name + "]\ntype=CQZ_Static\ntemplate=Label\ncreate=create\n"
                      "style=WS_VISIBLE\nposition=50, 200, 150, " + std::to_string(200 + c.height) + "\n";
        // Level 1: Head, Next, Ghost (no control), Last; Head's children Head (itself), Sub1, Sub2.
        layout += "[TREE_ELEMENTS]\nA.01.01=Head\nA.01.02=Sub1\nA.01.03=Sub2\nA.02.01=Next\nA.03.01=Ghost\n"
                  "A.04.01=Last\n";
        Write("layout.ini", layout);
        dialog_.folder = root_;
        ASSERT_TRUE(dialog_.Open());
        ASSERT_TRUE(dialog_.loaded);
        ASSERT_NE(dialog_.GetLayoutManager(), nullptr);
    }
    void TearDown() override {
        // SetUp may have stopped at a failed assertion before there was a window. The window goes
        // before the control library it uses is uninstalled.
        if (dialog_.m_hWnd != nullptr) dialog_.DestroyWindow();
        UninstallGuiControls();
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        fs::remove_all(root_);
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(root_ + name, std::ios::binary) << text;
    }
    // Gives the rectangle in the dialog's client coordinates, so that it can be compared with the
    // layout's numbers wherever the dialog stands on the screen.
    RECT At(const char* name) {
        RECT r{};
        HWND w = dialog_.GetControlByName(name) != nullptr ? dialog_.GetControlByName(name)->m_hWnd : nullptr;
        EXPECT_NE(w, nullptr) << name;
        ::GetWindowRect(w, &r);
        ::MapWindowPoints(nullptr, dialog_.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    // Empties the set, anchors the tree from its root and applies the layout.
    void Reanchor(TreeAlignmentBuilder& builder) {
        // AddAnchors adds records and takes none away, so without the clearing the anchors of the
        // former expanded state would still be there.
        CQZLayoutManager* layout = dialog_.GetLayoutManager();
        layout->ClearCurrentSet();
        builder.AddAnchors(builder.GetRoot(), 0, layout);
        layout->ApplyLayout(200, 300);
    }
    std::string root_;
    Grouped dialog_;
};

// Here the constructor itself adds the anchors, as it gets a designer. Every element starts
// collapsed.
TEST_F(TreeAlignmentLayout, StacksIndentsCollapsesAndReopensGroups) {
    std::shared_ptr<CQZIniFileReader> reader = GetCachedIniFileReader((root_ + "layout.ini").c_str());
    ASSERT_TRUE(reader);
    TreeAlignmentBuilder builder(reader.get(), &dialog_.Designer());
    EXPECT_EQ(Dump(builder.GetRoot()), "Head(Head,Sub1,Sub2) Next(Next) Ghost(Ghost) Last(Last)");
    dialog_.GetLayoutManager()->ApplyLayout(200, 300);
    // Collapsed Head: its sub-controls sit above the visible area, Next follows Head.
    EXPECT_EQ(At("Head").top, 0);
    EXPECT_EQ(At("Head").left, 0);
    EXPECT_EQ(At("Sub1").bottom, 0);
    EXPECT_EQ(At("Sub2").bottom, 0);
    EXPECT_EQ(At("Next").top, 20);
    EXPECT_EQ(At("Next").left, 0);
    EXPECT_EQ(At("Last").top, 200) << "after Ghost, which has no control: no vertical anchor";
    EXPECT_EQ(builder.GetSubtreeHeight(builder.GetRoot()), 20 + 30 + 10) << "collapsed groups count their head only";

    // The flag reaches two elements: the inner Head, first in the group's list, and then the group
    // itself. The inner one has no children, so its flag changes nothing.
    builder.SetExpanded(builder.GetRoot(), "Head", true);
    Reanchor(builder);
    EXPECT_EQ(At("Head").top, 0);
    EXPECT_EQ(At("Sub1").top, 20) << "below its group's control";
    EXPECT_EQ(At("Sub1").left, 10) << "indented one level";
    EXPECT_EQ(At("Sub2").top, 35);
    EXPECT_EQ(At("Sub2").left, 10);
    // The open group adds 15 + 25 = 40 below Head's bottom at 20, which gives 60.
    EXPECT_EQ(At("Next").top, 60) << "moved down by the open group";
    EXPECT_EQ(builder.GetSubtreeHeight(builder.GetRoot()), 20 + 40 + 30 + 10);

    builder.SetExpanded(builder.GetRoot(), "Head", false);
    Reanchor(builder);
    EXPECT_EQ(At("Sub1").bottom, 0);
    EXPECT_EQ(At("Sub2").bottom, 0);
    EXPECT_EQ(At("Next").top, 20);
}

TEST_F(TreeAlignmentLayout, ANullLayoutManagerGetsNoAnchors) {
    std::shared_ptr<CQZIniFileReader> reader = GetCachedIniFileReader((root_ + "layout.ini").c_str());
    ASSERT_TRUE(reader);
    CQZLayoutManager* layout = dialog_.GetLayoutManager();
    layout->ClearCurrentSet();
    TreeAlignmentBuilder builder(reader.get(), &dialog_.Designer());
    // The set was emptied before the builder was made, so this count comes from the constructor's
    // anchors and must stay the same after both calls with a null manager.
    const size_t anchored = layout->GetRecordCount(layout->GetCurrentSet());
    EXPECT_GT(anchored, 0u);
    builder.AddAnchors(builder.GetRoot(), 0, nullptr);
    builder.AddCollapsedAnchors(builder.GetRoot(), nullptr);
    EXPECT_EQ(layout->GetRecordCount(layout->GetCurrentSet()), anchored);
}

}  // namespace tree_alignment_builder_test
