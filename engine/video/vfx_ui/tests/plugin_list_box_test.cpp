// The plug-in lists over a recording connection: drops into the chain,
// reordering, the insertion mark, the drag cursor and the tooltip breaks.
#include "engine/video/vfx_ui/plugin_list_box.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "engine/video/vfx_chains/video_plugin_chain.h"

namespace plugin_list_box_test {

using namespace vidcraft::video::vfx;

// A connection that hands out entries of its own and records the orders sent.
class RecordingConnection final : public VideoPluginTuvoConnection {
public:
    // The base gets neither an object nor a manager; the calls the lists make here are answered by
    // the overrides below.
    RecordingConnection() : VideoPluginTuvoConnection(nullptr, nullptr) {}
    VideoPluginChainEntry* AddPlugin(const std::string& fileName, const std::string&, int32_t, void**, int32_t*, HWND,
                                     uint8_t, const ProjektInfo*) override {
        // Recorded before the refusal, so an empty list proves that the connection was not asked
        // at all, rather than asked and refused.
        added.push_back(fileName);
        // A name that starts with "refused" stands for a plug-in that cannot be added; the null
        // result is what the drop code has to cope with.
        if (fileName.rfind("refused", 0) == 0) return nullptr;
        entries.emplace_back();
        CopyVideoPluginText(entries.back().name, fileName);
        return &entries.back();
    }
    bool ReorderChain(const std::vector<std::pair<std::string, VideoPluginChainEntry*>>& pairs) override {
        std::vector<std::string> names;
        // Only the names are kept. The entry pointers are dropped, so the tests compare the order
        // and not which entry belongs to which row.
        for (const auto& [name, entry] : pairs) names.push_back(name);
        orders.push_back(names);
        return true;
    }
    std::string GetPluginStateText(const std::string&, VideoPluginChainEntry*) override { return "(on)"; }
    bool IsPluginEnabled(const std::string&, VideoPluginChainEntry*) override { return true; }

    // A deque, because AddPlugin hands out addresses of its elements and adding at the end of a
    // deque leaves earlier elements where they are. A vector could move them.
    std::deque<VideoPluginChainEntry> entries;
    std::vector<std::string> added;
    std::vector<std::vector<std::string>> orders;
};

// Rows are 10 pixels high; the plug-in list is at x 0..99, the chain at x 200..299.
class Lists : public ::testing::Test {
protected:
    Lists() : plugins_(connection_, nullptr), chain_(connection_) {
        plugins_.SetScreenRect({0, 0, 100, 200}, 10);
        chain_.SetScreenRect({200, 0, 300, 200}, 10);
        // Links the two lists, so that a drag begun in the plug-in list can mark and fill the
        // chain list.
        plugins_.SetChainList(&chain_);
        group_ = plugins_.AppendItem(std::make_unique<PluginRow>(true, 0, "", "", nullptr, "Group"));
        for (const char* name : {"a.vdf", "b.vdf", "refused.vdf", "c.vdf"}) {
            // The row's name and its text are both the file name here, while the path has "/p/" in
            // front. Type 1 lets a test see that a dropped row takes its type from here.
            plugins_.AppendItem(std::make_unique<PluginRow>(false, 1, name, std::string("/p/") + name, nullptr, name),
                                group_);
        }
        // The group must be open for its children to be hit: shown rows 1 to 4 are then the four
        // files, and the second group follows as row 5.
        plugins_.ExpandItem(group_, true);
        plugins_.AppendItem(std::make_unique<PluginRow>(true, 0, "", "", nullptr, "Second group"));
    }
    // The cursor ids belong to the classes and outlive the lists, so they are set back to 0 to
    // keep one test's drag cursor out of the next test.
    ~Lists() override {
        VideoPluginManagerListBox::ClassCursorId() = 0;
        VideoPluginFilterChainListBox::ClassCursorId() = 0;
    }
    // The centre of shown row n of a list.
    static POINT RowPoint(int x, int n) { return {x + 50, n * 10 + 5}; }
    std::vector<std::string> ChainNames() const {
        std::vector<std::string> names;
        for (const auto& row : chain_.TopRows()) names.push_back(row->GetName());
        return names;
    }
    // Drags the rows shown at `rows` of the plug-in list (row 0 is the group) to a point.
    void DragPlugins(const std::vector<int>& rows, POINT to) {
        bool add = false;
        for (int n : rows) {
            plugins_.Click(plugins_.RowAtPoint(RowPoint(0, n)), add);
            add = true;
        }
        plugins_.ButtonDown(RowPoint(0, rows.front()), true);
        plugins_.MouseMove(to);
        plugins_.ButtonUp(to);
    }
    // Puts rows in directly, past the connection, so neither an added name nor an order is
    // recorded. Their type is 0, unlike the rows of the plug-in list.
    void FillChain(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            chain_.AppendItem(std::make_unique<PluginRow>(false, 0, name, "", nullptr, name));
        }
    }
    // The same steps as DragPlugins, but inside the chain list, so a drop there reorders rows
    // instead of adding them.
    void DragChain(const std::vector<int>& rows, POINT to) {
        bool add = false;
        for (int n : rows) {
            chain_.Click(chain_.RowAtPoint(RowPoint(200, n)), add);
            add = true;
        }
        chain_.ButtonDown(RowPoint(200, rows.front()), true);
        chain_.MouseMove(to);
        chain_.ButtonUp(to);
    }

    RecordingConnection connection_;
    VideoPluginManagerListBox plugins_;
    VideoPluginFilterChainListBox chain_;
    PluginRow* group_ = nullptr;
};

TEST_F(Lists, DropsIntoTheChainKeepDragOrderAndSkipWhatIsRefused) {
    struct Case {
        const char* what;
        std::vector<int> dragged;
        std::vector<std::string> chain;
        size_t orders;
    };
    // Rows of the plug-in list: 0 group, 1 a, 2 b, 3 refused, 4 c, 5 second group.
    const Case cases[] = {
        {"below the last row appends", {4, 1}, {"a.vdf", "c.vdf"}, 1},
        {"a group row alone adds nothing", {0}, {}, 0},
        {"a group row after plug-ins is skipped", {1, 2, 5}, {"a.vdf", "b.vdf"}, 1},
        {"a refused first row ends the drop", {3, 4}, {}, 0},
        {"a refused later row is skipped", {2, 3, 4}, {"b.vdf", "c.vdf"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        chain_.RemoveAll();
        connection_.orders.clear();
        // The point is inside the chain list, but at y 195 it would be row 19, far below any
        // filled row, so the rows are appended.
        DragPlugins(c.dragged, {250, 195});
        EXPECT_EQ(ChainNames(), c.chain);
        EXPECT_EQ(connection_.orders.size(), c.orders);
        EXPECT_FALSE(chain_.Mark().shown);
    }
}

TEST_F(Lists, DroppedPluginsGoBeforeTheRowUnderThePointAndTheOrderIsSent) {
    FillChain({"x.vdf", "y.vdf"});
    // The target is y.vdf, the second chain row, so both new rows go in between x.vdf and y.vdf
    // and keep their own order.
    DragPlugins({1, 2}, RowPoint(200, 1));
    EXPECT_EQ(ChainNames(), (std::vector<std::string>{"x.vdf", "a.vdf", "b.vdf", "y.vdf"}));
    // Two rows were added but one order is sent, and it names the whole chain, including the rows
    // that were there before.
    ASSERT_EQ(connection_.orders.size(), 1u);
    EXPECT_EQ(connection_.orders[0], ChainNames());
    // The new rows carry the plug-in row's text with the state, and a check mark.
    EXPECT_EQ(chain_.TopRows()[1]->GetText(), "a.vdf (on)");
    EXPECT_TRUE(chain_.TopRows()[1]->IsChecked());
    // The type comes from the dragged row, since rows made by FillChain have type 0.
    EXPECT_EQ(chain_.TopRows()[1]->GetType(), 1);
}

TEST_F(Lists, ADropOutsideTheChainChangesNothingAndClearsTheMark) {
    FillChain({"x.vdf"});
    plugins_.Click(plugins_.RowAtPoint(RowPoint(0, 1)));
    plugins_.ButtonDown(RowPoint(0, 1));
    // Moving over the chain's first row sets the mark before that row, although the button is held
    // in the other list.
    plugins_.MouseMove(RowPoint(200, 0));
    EXPECT_TRUE(chain_.Mark().shown);
    EXPECT_EQ(chain_.Mark().before, chain_.TopRows()[0].get());
    plugins_.MouseMove({150, 5});  // between the lists: the mark stays
    EXPECT_TRUE(chain_.Mark().shown);
    plugins_.ButtonUp({150, 5});
    EXPECT_FALSE(chain_.Mark().shown);
    EXPECT_EQ(ChainNames(), std::vector<std::string>{"x.vdf"});
    // The release happens at x 150, between the lists, so the connection is never asked for a
    // plug-in.
    EXPECT_TRUE(connection_.added.empty());
}

TEST_F(Lists, ReorderingMovesDraggedRowsBeforeTheTargetUnlessItIsOneOfThem) {
    struct Case {
        const char* what;
        std::vector<int> dragged;
        int target;  // -1 below the last row
        std::vector<std::string> chain;
    };
    const Case cases[] = {
        {"rows 3 and 4 onto row 1", {2, 3}, 0, {"3", "4", "1", "2"}},
        {"rows 1 and 2 onto row 2", {0, 1}, 1, {"1", "2", "3", "4"}},
        {"row 1 below the last row", {0}, -1, {"2", "3", "4", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        chain_.RemoveAll();
        connection_.orders.clear();
        FillChain({"1", "2", "3", "4"});
        DragChain(c.dragged, c.target < 0 ? POINT{250, 195} : RowPoint(200, c.target));
        EXPECT_EQ(ChainNames(), c.chain);
        ASSERT_EQ(connection_.orders.size(), 1u);
        EXPECT_EQ(connection_.orders[0], c.chain);
        EXPECT_FALSE(chain_.Mark().shown);
    }
    // A drop outside the chain list sends nothing.
    connection_.orders.clear();
    // The release point is 50, 15, which lies over the plug-in list. Dragging chain rows there
    // neither removes nor reorders anything.
    DragChain({0}, RowPoint(0, 1));
    EXPECT_TRUE(connection_.orders.empty());
}

TEST_F(Lists, TheInsertionMarkStandsBeforeTheRowUnderThePointOrAfterTheLast) {
    FillChain({"1", "2"});
    chain_.ShowInsertMark(RowPoint(200, 1));
    EXPECT_TRUE(chain_.Mark().shown);
    EXPECT_EQ(chain_.Mark().before, chain_.TopRows()[1].get());
    chain_.ShowInsertMark({250, 150});
    EXPECT_TRUE(chain_.Mark().shown);
    // A shown mark with a null row means the place after the last row. At y 150 the point is over
    // row 15, while the chain has two rows.
    EXPECT_EQ(chain_.Mark().before, nullptr);
    chain_.ShowInsertMark(RowPoint(0, 0));
    // A point over the other list hides a mark that was already showing.
    EXPECT_FALSE(chain_.Mark().shown);
}

TEST_F(Lists, TheDragCursorFollowsThePointAndStartsAgainAfterRelease) {
    plugins_.Click(plugins_.RowAtPoint(RowPoint(0, 1)));
    plugins_.ButtonDown(RowPoint(0, 1));
    // The moves build on each other within one drag. The first two use the same point and still
    // expect different cursors, because only from the second move on does the position decide.
    const struct {
        POINT at;
        int32_t cursor;
    } moves[] = {
        {{500, 500}, kPluginDragCursorId},  // the first move always chooses the drag cursor
        {{500, 500}, kNoEntryCursorId},     // outside both lists
        {RowPoint(200, 0), kPluginDragCursorId},
        {RowPoint(0, 2), kPluginDragCursorId},
        {{150, 5}, kNoEntryCursorId},
    };
    for (const auto& move : moves) {
        plugins_.MouseMove(move.at);
        EXPECT_EQ(plugins_.CursorId(), move.cursor);
    }
    plugins_.ButtonUp({150, 5});
    // The release forgets the chosen cursor. That is why the next drag shows the drag cursor again
    // on its first move, even though it starts outside both lists.
    EXPECT_FALSE(plugins_.IsCursorChosen());
    EXPECT_FALSE(plugins_.IsButtonHeld());
    plugins_.ButtonDown(RowPoint(0, 1));
    plugins_.MouseMove({500, 500});
    EXPECT_EQ(plugins_.CursorId(), kPluginDragCursorId);
    plugins_.ButtonUp({500, 500});

    // The chain list accepts only points over itself; without a partner the
    // plug-in list leaves the cursor alone after the first move.
    FillChain({"1"});
    chain_.Click(chain_.TopRows()[0].get());
    chain_.ButtonDown(RowPoint(200, 0));
    chain_.MouseMove(RowPoint(200, 0));
    // The second move is the one that counts: over the plug-in list the chain list refuses the
    // point, while plugins_ accepted points over either list.
    chain_.MouseMove(RowPoint(0, 1));
    EXPECT_EQ(chain_.CursorId(), kNoEntryCursorId);
    chain_.ButtonUp(RowPoint(0, 1));
    VideoPluginManagerListBox alone(connection_, nullptr);
    // Clearing the partner reports false and leaves the list usable on its own.
    EXPECT_FALSE(alone.SetChainList(nullptr));
    alone.SetScreenRect({0, 0, 100, 100}, 10);
    alone.AppendItem(std::make_unique<PluginRow>(false, 1, "a.vdf", "", nullptr, "a"));
    alone.ButtonDown({5, 5});
    alone.MouseMove({500, 500});
    // Moved twice to the same outside point: the first move would give the drag cursor anyway, so
    // only the second shows that nothing changes without a partner.
    alone.MouseMove({500, 500});
    EXPECT_EQ(alone.CursorId(), kPluginDragCursorId);
    alone.ButtonUp({500, 500});
}

TEST_F(Lists, RowsOfCollapsedGroupsAreNotUnderThePoint) {
    EXPECT_EQ(plugins_.RowAtPoint(RowPoint(0, 1))->GetName(), "a.vdf");
    plugins_.ExpandItem(group_, false);
    // With the four children hidden, the second group moves up from row 5 to row 1, and row 2 no
    // longer exists.
    EXPECT_EQ(plugins_.RowAtPoint(RowPoint(0, 1))->GetText(), "Second group");
    EXPECT_EQ(plugins_.RowAtPoint(RowPoint(0, 2)), nullptr);
    EXPECT_EQ(plugins_.RowAtPoint(RowPoint(0, 0)), group_);
    // Only group rows hold rows.
    PluginRow* leaf = group_->Rows()[0].get();
    // A row that is not a group takes no children, and the caller learns this from the null
    // result.
    EXPECT_EQ(plugins_.AppendItem(std::make_unique<PluginRow>(), leaf), nullptr);
}

// A layout section as the window layer reads it.
LayoutKeyReader Section(std::map<std::string, std::string> keys) {
    return [keys = std::move(keys)](const std::string& key) -> std::optional<std::string> {
        auto it = keys.find(key);
        return it != keys.end() ? std::optional<std::string>(it->second) : std::nullopt;
    };
}

// An unset rectangle never matches, so these checks also prove that the value was filled in.
bool SameRect(const std::optional<RECT>& r, RECT expected) {
    return r && r->left == expected.left && r->top == expected.top && r->right == expected.right &&
           r->bottom == expected.bottom;
}

TEST(ListViewTemplates, KeysFillTheirPartsAndMissingOnesStayUnset) {
    const ListViewTemplate view = ReadListViewTemplate(
        Section({{"textColor", "10, 20, 30"},
                 {"selectedBkgColor", "1,2,3,300"},
                 {"lineColor", "1, 2"},  // not a colour
                 {"font.name", std::string(40, 'F')},
                 {"font.height", "-12"},
                 {"font.quality", "ANTIALIASED_QUALITY | DRAFT_QUALITY"},
                 {"placement", "10, 20, 110, 40"},
                 {"offset", "5, 6, 0, 0"},
                 {"vscroll", "95, 6, 105, 36"},
                 {"hscroll", "0, 0, 0, 0"},
                 {"minimumMainSize", "50 60"},
                 {"headerFont.weight", "700"}}),
        false);
    // Red is in the lowest byte, then green, then blue.
    EXPECT_EQ(view.textColour, 10u + 20u * 256 + 30u * 65536);
    // A fourth number goes into the top byte and is cut to eight bits, so 300 becomes 44. "1, 2"
    // has too few numbers and leaves the line colour unset.
    EXPECT_EQ(view.selectedBackground, 1u + 2u * 256 + 3u * 65536 + (300u & 0xFF) * 16777216);
    EXPECT_FALSE(view.lineColour.has_value());
    EXPECT_FALSE(view.backgroundColour.has_value());
    // Of the 40 letters 31 are kept, which is what a 32-character face name holds with its closing
    // zero.
    EXPECT_EQ(view.font.name, std::string(31, 'F'));
    EXPECT_EQ(view.font.height, -12);
    // Names joined with a bar are combined as bits, here 4 for antialiased and 1 for draft
    // quality.
    EXPECT_EQ(view.font.quality, 4u | 1u);
    // The main area keeps the size of the placement, 110 - 10 by 40 - 20, and starts at 0, 0.
    EXPECT_TRUE(SameRect(view.mainArea, {0, 0, 100, 20}));
    // The scroll bar is moved by the offset 5, 6: 95 and 105 become 90 and 100, 6 and 36 become 0
    // and 30.
    EXPECT_TRUE(SameRect(view.vscroll, {90, 0, 100, 30}));
    EXPECT_FALSE(view.hscroll.has_value());  // all zero
    EXPECT_FALSE(view.header.has_value());   // missing
    ASSERT_TRUE(view.minimumMainSize.has_value());
    // The size is read although its two numbers are parted by a space alone.
    EXPECT_EQ(view.minimumMainSize->x, 50);
    EXPECT_EQ(view.headerFont.weight, 700);
    // No key in the section asks for these style changes, so they belong to the result whatever
    // the layout says.
    EXPECT_EQ(view.styleAdd, 0x1000u);
    EXPECT_EQ(view.styleRemove, 0x110000u);
    EXPECT_EQ(view.exStyleAdd, 0x20u);
    EXPECT_FALSE(view.checkBoxes);

    // Without "offset" every position keeps the control's default.
    const ListViewTemplate plain =
        ReadListViewTemplate(Section({{"placement", "0, 0, 10, 10"}, {"vscroll", "1, 2, 3, 4"}}), false);
    EXPECT_FALSE(plain.mainArea.has_value());
    EXPECT_FALSE(plain.vscroll.has_value());
}

TEST(ListViewTemplates, CheckBoxImagesAreCutFromBothBitmaps) {
    const ListViewTemplate view = ReadListViewTemplate(
        Section({{"placementCheckbox", "0, 0, 13, 13"}, {"placementCheckboxIndeterminate", "20, 0, 33, 13"}}), true);
    EXPECT_TRUE(view.checkBoxes);
    ASSERT_TRUE(view.checkBoxImageSize.has_value());
    // The image size comes from the placement, 13 - 0. The third image uses the rectangle of the
    // indeterminate key, which starts at 20.
    EXPECT_EQ(view.checkBoxImageSize->x, 13);
    ASSERT_EQ(view.checkBoxImages.size(), 3u);
    EXPECT_EQ(view.checkBoxImages[0].bitmap, 2);
    EXPECT_EQ(view.checkBoxImages[1].bitmap, 1);
    EXPECT_EQ(view.checkBoxImages[2].rect.left, 20);
    const ListViewTemplate fallback = ReadListViewTemplate(Section({{"placementCheckbox", "0, 0, 13, 13"}}), true);
    ASSERT_EQ(fallback.checkBoxImages.size(), 3u);
    // Without a rectangle for the indeterminate state, the third image falls back to the plain
    // check box's rectangle.
    EXPECT_EQ(fallback.checkBoxImages[2].rect.left, 0);
    // The check boxes are on even without images.
    const ListViewTemplate none = ReadListViewTemplate(Section({}), true);
    EXPECT_TRUE(none.checkBoxes);
    EXPECT_TRUE(none.checkBoxImages.empty());
}

TEST(PluginToolTips, ControlTextsBreakAtASpaceAfterFortyCharacters) {
    const std::string forty(40, 'x');
    const struct {
        const char* what;
        std::string text;
        std::string broken;
    } cases[] = {
        {"a space as 42nd character breaks", forty + "x yy", forty + "x\nyy"},
        {"a space as 41st character stays", forty + " yy", forty + " yy"},
        {"the next break may come 41 characters later", forty + "x " + forty + " z", forty + "x\n" + forty + "\nz"},
        {"short texts stay", "Deletes the selected template.", "Deletes the selected template."},
        // A line break of the text itself does not start a new count.
        {"own breaks do not count", std::string(30, 'a') + "\n" + std::string(11, 'b') + " c",
         std::string(30, 'a') + "\n" + std::string(11, 'b') + "\nc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BreakControlToolTip(c.text), c.broken);
    }
    // A text without spaces cannot be broken, but its length is capped at 1023 characters.
    EXPECT_EQ(BreakControlToolTip(std::string(5000, 'q')).size(), 1023u);
}

TEST(PluginToolTips, PluginRowsBreakLinesLongerThanThePath) {
    // The path has 9 characters. In the description the spaces at offsets 3 and 7 stay, and the
    // one at 13, past the path's length, becomes a line break.
    EXPECT_EQ(BuildPluginToolTip("/p/ab.vdf", "Me", "one two three four"), "/p/ab.vdf\nby Me\none two three\nfour");
    EXPECT_EQ(BuildPluginToolTip("/p", "A B", std::string(3000, 'd')).size(), 1023u);
}

}  // namespace plugin_list_box_test
