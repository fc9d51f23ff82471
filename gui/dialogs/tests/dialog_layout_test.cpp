// Skinned dialogs building themselves from layout files written by the test
// into a temporary program-data tree: entries and their completeness rules,
// template files through the cache, created and subclassed controls with
// their ids and records, Z order, anchors read from ALIGNMENT sections and
// applied on WM_SIZE, the load errors, and two dialogs of one class sharing
// what was parsed.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "gui/controls/gui_library_object.h"
#include "gui/designs/designer_fields.h"
#include "gui/designs/list_control_designs.h"
#include "gui/dialogs/beauty_dialog.h"
#include "gui/dialogs/control_classes_services.h"
#include "gui/library/ini_reader_cache.h"
#include "gui/library/library_settings.h"
#include "core/config/ini_file_reader.h"
#include "gui/symbols/style_names.h"
#include "gui/templates/control_templates.h"
#include "platform/base/clock.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/input.h"

namespace dialog_layout_test {

namespace fs = std::filesystem;

// Ties three places together: the item in DialogTemplate, the name "Title" registered by
// LayoutDialog, and the [Title] sections of the layouts. It has to stay clear of the ids the
// designer hands out itself, which start at 101.
constexpr int kTitleId = 300;

// A dialog template with one static item (id 300) for the layout to subclass.
std::vector<uint16_t> DialogTemplate() {
    // Built from 16-bit words because a dialog template in memory is a packed run of WORDs;
    // dword() stores the low half first, as a little-endian reader expects.
    std::vector<uint16_t> words;
    auto dword = [&](uint32_t v) {
        words.push_back(static_cast<uint16_t>(v));
        words.push_back(static_cast<uint16_t>(v >> 16));
    };
    // The header in its fixed order: style, extended style, item count, then x, y, width and
    // height in dialog units, not pixels.
    dword(WS_POPUP | WS_VISIBLE);
    dword(0);
    words.push_back(1);
    for (short v : {short(0), short(0), short(100), short(80)}) words.push_back(static_cast<uint16_t>(v));
    words.push_back(0);  // no menu
    words.push_back(0);  // standard class
    words.push_back(0);  // no title
    // An item has to start on a DWORD boundary. The header is 12 words long as it stands
    // (2+2+1+4+3), so nothing is added now, but a title or font put in above could make the count
    // odd.
    if (words.size() % 2) words.push_back(0);
    dword(WS_CHILD | WS_VISIBLE);
    dword(0);
    for (short v : {short(2), short(2), short(20), short(8)}) words.push_back(static_cast<uint16_t>(v));
    words.push_back(kTitleId);
    // 0xFFFF says that a predefined class atom follows instead of a class name. The two zeros
    // after the atom are the empty title and the empty creation data; leaving one out would make
    // the reader run past the end.
    words.push_back(0xFFFF);
    words.push_back(0x82);  // static
    words.push_back(0);
    words.push_back(0);
    return words;
}

// A dialog that loads its layout while it is being created. Open stores the names and creates the
// window, which calls OnInitDialog, which calls LoadLayout with the dialog as its own designer;
// listeners must therefore be added before Open.
class LayoutDialog : public CQZ_BeautyDialog {
public:
    std::string folder, file;
    bool loaded = false;
    BOOL OnInitDialog() override {
        CQZ_BeautyDialog::OnInitDialog();
        // Has to come before LoadLayout: a subclass section finds its dialog item through the id
        // registered under the section's name. [NoId] in kLayout shows the failure without it.
        RegisterControlName("Title", kTitleId, nullptr, nullptr);
        // Kept in a member because OnInitDialog answers TRUE either way. Open therefore succeeds
        // even when the layout file is missing, and tests check loaded separately.
        loaded = LoadLayout(folder.c_str(), file.c_str(), this);
        return TRUE;
    }
    bool Open(const std::string& f, const std::string& name) {
        // Both names must be set before CreateIndirect, since OnInitDialog reads them during that
        // call.
        folder = f;
        file = name;
        words_ = DialogTemplate();
        return CreateIndirect(reinterpret_cast<const DLGTEMPLATE*>(words_.data())) != FALSE;
    }

private:
    // A member, so the template outlives the create call that reads it through a raw pointer.
    std::vector<uint16_t> words_;
};

// Counts the events of a load and can turn down chosen types. A refused section gives no entry, so
// accepted can be larger than entries.
class Counter : public CQZ_BeautyDialogDesignerListener {
public:
    int accepted = 0, entries = 0, loaded = 0;
    std::vector<std::string> refuse;
    bool qzbddAcceptControlType(CQZ_Sender*, const std::string& type) override {
        // Counts the questions, not the yes answers: it goes up before the refuse list is looked
        // at.
        ++accepted;
        for (const std::string& r : refuse) {
            if (r == type) return false;
        }
        return true;
    }
    void qzbddControlEntryRead(CQZ_Sender*, QZLayoutControlEntry*, void*) override { ++entries; }
    void qzbddLayoutLoaded(CQZ_Sender*, void*) override { ++loaded; }
};

// Gives a child's outer rectangle, borders included, in the client coordinates of its parent.
// These are the coordinates of the position keys, so results compare directly with the numbers in
// a layout.
RECT ClientRectOf(HWND child) {
    RECT r;
    ::GetWindowRect(child, &r);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    ::ScreenToClient(::GetParent(child), &corners[0]);
    ::ScreenToClient(::GetParent(child), &corners[1]);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void ExpectRect(const RECT& r, LONG l, LONG t, LONG rt, LONG b) {
    EXPECT_EQ(r.left, l);
    EXPECT_EQ(r.top, t);
    EXPECT_EQ(r.right, rt);
    EXPECT_EQ(r.bottom, b);
}

// One layout with a section for each rule. OkButton, Title, List and Framed are good; the sections
// from lower to Refused each break one thing: the case of the type, a missing style, the case of
// "create", an unregistered id, an absent template, an unknown class, a refused type. A full
// anchor line has eleven fields: control, other window (0 for the dialog), four side codes, size
// flags and four offsets. "crossed" has a top code in the left place, and "short" stops after six
// fields.
const char* const kLayout =
    "[DIALOG]\n"
    "name=LayoutTest\n"
    "position=0, 0, 400, 300\n"
    "controlTemplateFile=templates/controls.ini\n"
    "dialogControlTemplateFile=elsewhere/dialog_controls.ini\n"
    "dialogIniFlags=QZBDD_FLAG_USE_INI_Z_ORDER\n"
    "[OkButton]\ntype=CQZ_UniButton\ntemplate=Button\ncreate=create\nstyle=WS_VISIBLE\n"
    "position=10, 10, 80, 30\ntext=OK\n"
    "[Title]\ntype=CQZ_Static\ntemplate=Label\ncreate=subclass\ntext=Hello\n"
    "[List]\ntype=CQZ_ListBox\ntemplate=Listing\ncreate=create\nstyle=WS_VISIBLE|LBS_NOINTEGRALHEIGHT\nstyleEx=WS_EX_CLIENTEDGE\n"
    "position=10 40 200 250\n"
    "[Framed]\ntype=CQZ_ColorFrame\ntemplate=OwnFrame\ncreate=create\nstyle=WS_VISIBLE\n"
    "styleEx=WS_EX_CLIENTEDGE\nposition=210, 40, 250, 80\n"
    "[lower]\ntype=cqz_static\ntemplate=Label\ncreate=create\nstyle=WS_VISIBLE\nposition=0,0,5,5\n"
    "[NoStyle]\ntype=CQZ_Static\ntemplate=Label\ncreate=create\nposition=0,0,5,5\n"
    "[WrongCase]\ntype=CQZ_Static\ntemplate=Label\ncreate=Create\nstyle=WS_VISIBLE\nposition=0,0,5,5\n"
    "[NoId]\ntype=CQZ_Static\ntemplate=Label\ncreate=subclass\n"
    "[NoTemplate]\ntype=CQZ_Static\ntemplate=Missing\ncreate=create\nstyle=WS_VISIBLE\nposition=0,0,5,5\n"
    "[Stranger]\ntype=CQZ_Nothing\ntemplate=Label\ncreate=create\nstyle=WS_VISIBLE\nposition=0,0,5,5\n"
    "[Refused]\ntype=CQZ_Refused\ntemplate=Label\ncreate=subclass\n"
    "[ALIGNMENT0]\ntype=CQZ_Static\ntemplate=Label\ncreate=create\nstyle=WS_VISIBLE\nposition=300,0,310,10\n"
    "[ALIGNMENTX]\ntype=CQZ_Static\ntemplate=Label\ncreate=create\nstyle=WS_VISIBLE\nposition=310,0,320,10\n"
    "[ALIGNMENT1]\n"
    "ok=OkButton, 0, 0, 0, QZGUI_RIGHT, QZGUI_BOTTOM, 0, 0, 0, 10, 10\n"
    "list=List,0,QZGUI_LEFT,QZGUI_TOP,QZGUI_RIGHT,QZGUI_BOTTOM,QZGUI_SIZEX|QZGUI_SIZEY,-10,-40,10,50\n"
    "crossed=Framed,0,QZGUI_TOP,0,0,0,0\n"
    "short=Framed,0,QZGUI_LEFT,0,0,0\n"
    "nineFields=Framed,List,QZGUI_LEFT,0,0,0,0,-5,7\n"
    "[ALIGNMENT3]\nnever=Framed,0,QZGUI_LEFT,0,0,0,0,-1,0,0,0\n";

// Gives each test its own folder tree and a fresh library object. Tests may overwrite the files
// written here as long as they do so before opening a dialog.
class DialogLayout : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name in the path keep test processes that run side by side out of
        // each other's files. The closing slash matters, as names are simply appended to root_.
        root_ = (fs::temp_directory_path() / ("vidcraft_dialog_layout_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                    .string() + "/";
        fs::create_directories(root_ + "templates");
        ASSERT_TRUE(InitGuiLibraryObject());
        Write("templates/controls.ini",
              "[Button]\ncontrolClass=CQZ_UniButton\n"
              "[Label]\ncontrolClass=CQZ_Static\n"
              "[Listing]\ncontrolClass=CQZ_ListBox\n");
        // Lies in templates/ although kLayout names elsewhere/. The load finds it only if the
        // folder in the dialogControlTemplateFile value is ignored.
        Write("templates/dialog_controls.ini",
              "[OwnFrame]\ncontrolClass=CQZ_ColorFrame\noptions=QZCOLF_OPT_FRAMECOLOR\nframeColor=1 2 3\n");
        Write("layout.ini", kLayout);
    }
    void TearDown() override {
        // The library object goes first and the files last, so nothing of the library is still in
        // use when its folder disappears.
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        fs::remove_all(root_);
    }
    void Write(const std::string& name, const std::string& text) {
        // Binary mode keeps the line ends as given. The temporary stream closes at the end of the
        // statement, so the text is on disk before a dialog reads it.
        std::ofstream(root_ + name, std::ios::binary) << text;
    }
    // The dialog is passed twice, as the window and as the designer that knows the names. A name
    // without an id gives -1, for which no item is found, so the answer is null.
    static HWND Item(const CWnd& dialog, const char* name, CQZ_BeautyDialogDesigner& designer) {
        return ::GetDlgItem(dialog.m_hWnd, designer.GetControlId(name));
    }
    std::string root_;
};

TEST_F(DialogLayout, BuildsItsControlsFromTheLayoutAndItsTemplates) {
    LayoutDialog dialog;
    Counter counter;
    counter.refuse = {"CQZ_Refused"};
    // Added before Open because the load runs inside it. The mask 0 lets the listener hear the
    // events counted here without naming them.
    dialog.AddListenerForEvents(&counter, 0);
    ASSERT_TRUE(dialog.Open(root_, "layout.ini"));
    ASSERT_TRUE(dialog.loaded);
    EXPECT_EQ(dialog.GetDialogFlags(), QZBDD_FLAG_USE_INI_Z_ORDER);
    EXPECT_EQ(counter.loaded, 1);

    // "[DIALOG]" and "ALIGNMENT1"/"ALIGNMENT3" are not control sections; ALIGNMENT0 and ALIGNMENTX are.
    EXPECT_EQ(dialog.GetControlEntryCount(), 12);
    // Thirteen sections describe controls, from OkButton to ALIGNMENTX. Refused is dropped by the
    // listener and leaves twelve, the incomplete ones included.
    EXPECT_EQ(counter.entries, 12);
    EXPECT_EQ(counter.accepted, 13);  // a listener refused one type
    EXPECT_EQ(dialog.FindControlEntry("DIALOG"), -1);
    EXPECT_EQ(dialog.FindControlEntry("ALIGNMENT1"), -1);
    EXPECT_GE(dialog.FindControlEntry("ALIGNMENT0"), 0);
    EXPECT_GE(dialog.FindControlEntry("ALIGNMENTX"), 0);

    // complete is about the keys of the section, hasWindow about the outcome. NoTemplate and
    // Stranger have their keys and still get no window, so one can't be derived from the other.
    struct Expect {
        const char* name;
        bool complete;
        bool hasWindow;
    };
    for (const Expect& e : {Expect{"OkButton", true, true}, Expect{"Title", true, true}, Expect{"List", true, true},
                            Expect{"Framed", true, true}, Expect{"lower", true, false},
                            Expect{"NoStyle", false, false}, Expect{"WrongCase", false, false},
                            Expect{"NoId", true, false}, Expect{"NoTemplate", true, false},
                            Expect{"Stranger", true, false}, Expect{"ALIGNMENT0", true, true}}) {
        SCOPED_TRACE(e.name);
        QZLayoutControlEntry entry;
        // The result must be checked before entry is read: on -1 there is no entry whose fields
        // could be compared.
        ASSERT_GE(dialog.FindControlEntry(e.name, &entry), 0);
        EXPECT_EQ(entry.complete, e.complete);
        EXPECT_EQ(entry.window != nullptr, e.hasWindow);
    }
    // A type in another case makes the class but has no template step.
    QZLayoutControlEntry lower;
    // The control object exists here while entry.window is null, as the table above expects for
    // this name.
    dialog.FindControlEntry("lower", &lower);
    EXPECT_NE(dynamic_cast<CQZPlainControl*>(lower.control), nullptr);
    // True although no window comes of it: a type without a template step counts as done, not as
    // failed.
    EXPECT_TRUE(dialog.ApplyControlTemplate(dialog.FindControlEntry("lower")));
    // A subclassed section without a registered id fails.
    EXPECT_FALSE(dialog.ApplyControlTemplate(dialog.FindControlEntry("NoId")));
    EXPECT_FALSE(dialog.ApplyControlTemplate(dialog.FindControlEntry("NoStyle")));
    // Neither an unknown class nor an index past the last entry may build anything; both answer
    // false and leave the entries usable for the checks below.
    EXPECT_FALSE(dialog.CreateControl(dialog.FindControlEntry("Stranger")));
    EXPECT_FALSE(dialog.CreateControl(99));

    // Created controls take the first free ids from 101, in file order.
    EXPECT_EQ(dialog.GetControlId("OkButton"), 101);
    // List gets 102 although Title stands between the two in the file: a subclassed item keeps its
    // own id, 300, and uses up none of the new ones.
    EXPECT_EQ(dialog.GetControlId("List"), 102);
    HWND ok = Item(dialog, "OkButton", dialog);
    ASSERT_NE(ok, nullptr);
    char text[32] = {};
    ::GetWindowText(ok, text, sizeof text);
    EXPECT_STREQ(text, "OK");
    // A skinned button is a CQZ_UniButton with its copy of the record.
    auto* button = dynamic_cast<CQZ_UniButton*>(CWnd::FromHandlePermanent(ok));
    // FromHandlePermanent answers only for windows with a lasting CWnd attached, not with a
    // temporary wrapper. A successful cast therefore proves that the layout attached its own
    // object.
    ASSERT_NE(button, nullptr);
    EXPECT_STREQ(button->GetButtonDesign().text, "OK");
    EXPECT_EQ(button->GetButtonDesign().id, 101u);

    // The dialog item was subclassed and retitled; its object keeps the record.
    HWND title = ::GetDlgItem(dialog.m_hWnd, kTitleId);
    auto* titleControl = dynamic_cast<CQZPlainControl*>(CWnd::FromHandlePermanent(title));
    ASSERT_NE(titleControl, nullptr);
    EXPECT_EQ(titleControl->ClassName(), "CQZ_Static");
    ::GetWindowText(title, text, sizeof text);
    EXPECT_STREQ(text, "Hello");

    // The frame's template came from the dialog's own template file (its
    // folder taken from the control template file), with a copy of its record.
    HWND framed = Item(dialog, "Framed", dialog);
    auto* frame = dynamic_cast<CQZPlainControl*>(CWnd::FromHandlePermanent(framed));
    ASSERT_NE(frame, nullptr);
    // The record comes from the template section, so a null here would mean that [OwnFrame] was
    // not found or not applied.
    EXPECT_NE(frame->DesignRecord(), nullptr);
    EXPECT_NE(dialog.GetDialogControlTemplateFile(), nullptr);
    // The answer is the cache entry that holds the named section, so the pointers tell which of
    // the two files supplied it.
    EXPECT_EQ(dialog.FindTemplateFile("OwnFrame"), dialog.GetDialogControlTemplateFile());
    EXPECT_EQ(dialog.FindTemplateFile("Button"), dialog.GetControlTemplateFile());
    // An empty name matches no template in either file.
    EXPECT_EQ(dialog.FindTemplateFile(""), nullptr);
    // A list box takes no extended style; the others do.
    EXPECT_EQ(::GetWindowLongPtr(Item(dialog, "List", dialog), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
    EXPECT_NE(::GetWindowLongPtr(framed, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
    // In file Z order: the first control of the file is on top.
    EXPECT_EQ(::GetWindow(dialog.m_hWnd, GW_CHILD), ok);

    // Anchors: ALIGNMENT1 gives two good lines and one with nine fields (offsets 0);
    // the crossed and the short line are dropped, ALIGNMENT3 is never read.
    CQZLayoutManager* manager = dialog.GetLayoutManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetSetCount(), 1u);
    // Three accepted lines make six records, two for each. This is why the anchor added further
    // down is addressed as the count minus 2 and not minus 1.
    EXPECT_EQ(manager->GetRecordCount(0), 6u);
    size_t at = 0;
    // FindAnchor takes the anchored control first and the window it is tied to second, the order
    // of the fields in the line "nineFields=Framed,List".
    const QZLayoutAnchor* nine =
        manager->FindAnchor(CWnd::FromHandle(framed), CWnd::FromHandle(Item(dialog, "List", dialog)), &at);
    ASSERT_NE(nine, nullptr);
    EXPECT_EQ(nine->LeftCode(), QZGUI_LEFT);
    // The line ends with -5 and 7, but with two of the four offsets missing none is used; a partly
    // filled rectangle would show up here.
    ExpectRect(nine->offsets, 0, 0, 0, 0);

    // Anchors as text name their windows by layout name and write centring too.
    at = 0;
    ASSERT_NE(manager->FindAnchor(CWnd::FromHandle(ok), nullptr, &at), nullptr);
    // The text has the eleven fields of the file format, with codes as symbols and zeros as 0, so
    // it could be read back as an anchor line.
    EXPECT_EQ(manager->GetAnchorText(at), "OkButton,0,0,0,QZGUI_RIGHT,QZGUI_BOTTOM,0,0,0,10,10");
    // The windows go in the other way round than in FindAnchor: first the one tied to, then the
    // anchored control. Passing ok and framed gives a text that starts with "Framed,OkButton".
    ASSERT_TRUE(manager->AddAnchor(0, CWnd::FromHandle(ok), CWnd::FromHandle(framed), QZGUI_PERCENT_WIDTH, 0, 0, 0,
                                   QZGUI_SIZEY | QZGUI_CENTERX | QZGUI_CENTERY, 5, 0, 0, 0));
    EXPECT_EQ(manager->GetAnchorText(manager->GetRecordCount(0) - 2),
              "Framed,OkButton,QZGUI_PERCENT_WIDTH,0,0,0,QZGUI_SIZEY | QZGUI_CENTERX | QZGUI_CENTERY,5,0,0,0");
    // An index past the records gives an empty text instead of failing.
    EXPECT_EQ(manager->GetAnchorText(99), "");
    // This manager's parent window is the button, not the dialog. The frame's layout name cannot
    // be given from there, and the whole text stays empty rather than holding a partial line.
    CQZLayoutManager foreign(&dialog);
    foreign.SetParentWindow(CWnd::FromHandle(ok));
    ASSERT_TRUE(foreign.AddAnchor(0, nullptr, CWnd::FromHandle(framed), QZGUI_LEFT, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(foreign.GetAnchorText(0), "");
    // Takes the extra anchor out again, so the rectangles below depend on the file's anchors
    // alone.
    ASSERT_TRUE(manager->RemoveAnchor(manager->GetRecordCount(0) - 2));

    // The dialog was sized to the [dialog] position and the anchors applied.
    RECT client;
    ::GetClientRect(dialog.m_hWnd, &client);
    // The button is 70 by 20 in the file (10,10 to 80,30). Tied to the right and bottom with
    // offsets of 10 and no size flags, it keeps that size: its right edge lies at the client width
    // minus 10 and its left edge at minus 80.
    ExpectRect(ClientRectOf(ok), client.right - 80, client.bottom - 30, client.right - 10, client.bottom - 10);
    // A real resize moves the anchored controls with the window.
    ::SetWindowPos(dialog.m_hWnd, nullptr, 0, 0, 600, 500, SWP_NOMOVE | SWP_NOZORDER);
    ::GetClientRect(dialog.m_hWnd, &client);
    ExpectRect(ClientRectOf(ok), client.right - 80, client.bottom - 30, client.right - 10, client.bottom - 10);
    // Offsets are subtracted from the edge they belong to: left 0 - (-10) = 10, top 0 - (-40) =
    // 40, right edge - 10, bottom edge - 50. With both size flags set the list box grows with the
    // dialog instead of moving.
    ExpectRect(ClientRectOf(Item(dialog, "List", dialog)), 10, 40, client.right - 10, client.bottom - 50);
    // counter is declared after dialog and so destroyed before it. Without this call the dialog
    // would hold a pointer to a listener that is gone.
    dialog.RemoveListenerIfSet(&counter);
    dialog.DestroyWindow();
}

// Separates errors that stop a load, such as a missing layout or template file, from sections that
// are merely incomplete and leave the load successful.
TEST_F(DialogLayout, RefusesBadFilesAndKeepsTheOtherEntries) {
    Write("no_templates.ini", "[dialog]\ncontrolTemplateFile=templates/absent.ini\n");
    // The first template file is fine here, so only the missing second one can make this load
    // fail.
    Write("no_dialog_templates.ini",
          "[dialog]\ncontrolTemplateFile=templates/controls.ini\ndialogControlTemplateFile=absent.ini\n");
    // Each of the three sections has just one of the keys it needs. They still become entries,
    // which is why the count below is 3.
    Write("all_incomplete.ini",
          "[dialog]\ncontrolTemplateFile=templates/controls.ini\n"
          "[A]\ntype=CQZ_Static\n[B]\ncreate=create\n[C]\ntemplate=Label\n");
    struct Case {
        const char* file;
        bool loads;
    };
    for (const Case& c : {Case{"", false}, Case{"absent.ini", false}, Case{"no_templates.ini", false},
                          Case{"no_dialog_templates.ini", false}, Case{"all_incomplete.ini", true}}) {
        SCOPED_TRACE(c.file);
        LayoutDialog dialog;
        // The window is created in all of these cases; a failed load shows in loaded alone.
        ASSERT_TRUE(dialog.Open(root_, c.file));
        EXPECT_EQ(dialog.loaded, c.loads);
        if (c.loads) {
            EXPECT_EQ(dialog.GetControlEntryCount(), 3);
            // The template's static item is the first child and, by the next check, the last one
            // too. No incomplete section may have left a window behind.
            EXPECT_EQ(::GetWindow(dialog.m_hWnd, GW_CHILD), ::GetDlgItem(dialog.m_hWnd, kTitleId));
            EXPECT_EQ(::GetWindow(::GetDlgItem(dialog.m_hWnd, kTitleId), GW_HWNDNEXT), nullptr);
        }
        dialog.DestroyWindow();
    }
    // Only a skinned dialog builds itself.
    CQZ_BeautyDialogDesigner designer;
    CWnd plain;
    EXPECT_FALSE(designer.LoadLayout(root_.c_str(), "layout.ini", &plain));
    EXPECT_FALSE(designer.LoadLayout(root_.c_str(), "layout.ini", nullptr));
}

// Feeds the loader layouts cut short or with one byte changed. Whether they load is left open: the
// test asks that the dialog opens, survives two resizes and closes.
TEST_F(DialogLayout, MutatedLayoutsLoadOrFailCleanlyAndKeepTheirFlags) {
    // Thirty created controls with anchors between them, then cut and flipped.
    std::string layout = "[dialog]\nposition=0,0,300,200\ncontrolTemplateFile=templates/controls.ini\n"
                         "dialogIniFlags=QZBDD_FLAG_USE_INI_Z_ORDER\n";
    for (int i = 0; i < 30; ++i) {
        // Each control is 4 wide and starts 5 further on, so C1 covers 5 to 9 and C2 covers 10 to
        // 14, without overlap.
        layout += "[C" + std::to_string(i) + "]\ntype=CQZ_Static\ntemplate=Label\ncreate=create\nstyle=WS_VISIBLE\n" +
                  "position=" + std::to_string(i * 5) + ",0," + std::to_string(i * 5 + 4) + ",9\n";
    }
    layout += "[ALIGNMENT1]\n";
    for (int i = 0; i < 30; ++i) {
        // The remainder closes the ring: C29 is tied to C0. Applying these anchors must come to an
        // end although no control of the chain is free of a predecessor.
        layout += "a" + std::to_string(i) + "=C" + std::to_string(i) + ",C" + std::to_string((i + 1) % 30) +
                  ",QZGUI_PERCENT_WIDTH,QZGUI_TOP,0,0,QZGUI_SIZEY,50,-3,0,0\n";
    }
    std::vector<std::string> inputs;
    // Starts with a cut at 0, the empty file, and then ends the text every 97 bytes, in the middle
    // of keys, values and section names.
    for (size_t cut = 0; cut < layout.size(); cut += 97) inputs.push_back(layout.substr(0, cut));
    for (size_t at = 3; at < layout.size(); at += 131) {
        std::string flipped = layout;
        // The mask is not zero, so the byte is sure to change. Some results are special: 'P'
        // (0x50) turns into a line feed (0x0A), which splits a line, and 'Z' (0x5A) into a zero
        // byte.
        flipped[at] = static_cast<char>(flipped[at] ^ 0x5A);
        inputs.push_back(flipped);
    }
    for (size_t i = 0; i < inputs.size(); ++i) {
        SCOPED_TRACE(i);
        Write("mutated.ini", inputs[i]);
        // The inputs share one file name, so the cache has to take up the new text before the
        // dialog asks for it. Only the empty input may give no reader.
        ASSERT_TRUE(GetCachedIniFileReader((root_ + "mutated.ini").c_str(), true) || inputs[i].empty());
        LayoutDialog dialog;
        // dialog.loaded is left unchecked on purpose, as some of these texts are valid layouts and
        // others are not.
        ASSERT_TRUE(dialog.Open(root_, "mutated.ini"));
        ::SetWindowPos(dialog.m_hWnd, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
        ::SetWindowPos(dialog.m_hWnd, nullptr, 0, 0, 10, 10, SWP_NOMOVE | SWP_NOZORDER);
        dialog.DestroyWindow();
    }

    // A second load into the same designer keeps the flags when the key is absent.
    Write("no_flags.ini", "[dialog]\ncontrolTemplateFile=templates/controls.ini\n");
    LayoutDialog dialog;
    ASSERT_TRUE(dialog.Open(root_, "layout.ini"));
    // Loads into the open dialog, whose entries, controls and flags from the first file are still
    // there.
    ASSERT_TRUE(dialog.LoadLayout(root_.c_str(), "no_flags.ini", &dialog));
    EXPECT_EQ(dialog.GetDialogFlags(), QZBDD_FLAG_USE_INI_Z_ORDER);
    // The controls of the first load are gone with their entries; the subclassed item stays.
    EXPECT_EQ(dialog.GetControlEntryCount(), 0);
    EXPECT_NE(::GetDlgItem(dialog.m_hWnd, kTitleId), nullptr);
    // The window of the item belongs to the dialog and remains, but the object that the first load
    // attached to it must be gone, or the next subclassing would meet an old one.
    EXPECT_EQ(CWnd::FromHandlePermanent(::GetDlgItem(dialog.m_hWnd, kTitleId)), nullptr);
    // 101 was the OkButton of the first layout; a leftover window would still answer to it.
    EXPECT_EQ(::GetDlgItem(dialog.m_hWnd, 101), nullptr);
    dialog.DestroyWindow();
}

// A listener that builds the controls of the type "unknown" itself.
class UnknownBuilder : public CQZ_BeautyDialogDesignerListener {
public:
    // Must point to the dialog before Open, because the created control becomes a child of its
    // window. It is read only when the template step runs, by which time that window exists.
    CWnd* parent = nullptr;
    // Owns the controls. The designer receives plain pointers, so the objects have to stay here
    // for as long as the dialog may use them.
    std::vector<std::unique_ptr<CWnd>> made;
    std::vector<std::string> log;
    void qzbddInstantiateUnknownControl(CQZ_Sender*, const std::string& name, const RECT&, bool create,
                                        CWnd** control) override {
        log.push_back("make " + name + (create ? " create" : " subclass"));
        // Make events are answered in file order and the objects appended, so the newest one
        // belongs to the section asked for last.
        made.push_back(std::make_unique<CWnd>());
        *control = made.back().get();
    }
    void qzbddApplyUnknownTemplate(CQZ_Sender*, const std::string& name, const std::string& templateName,
                                   const RECT& r, bool create, HWND* window, int* id,
                                   CQZControlTemplateCacheEntry* file) override {
        // Writes the id down before changing it: 300 for the registered item, -1 for a control
        // that has none yet.
        log.push_back("apply " + name + " " + templateName + (file != nullptr ? " found" : " none") + " id " +
                      std::to_string(*id));
        // A subclassed item already has its window and id, and both outputs are left as they came.
        if (!create) return;
        // The last object is the right one only while the section with create=create comes last in
        // the file, since the make calls are over before the first apply call arrives.
        CWnd* control = made.back().get();
        control->CreateEx(0, "Static", name.c_str(), WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                          r.bottom - r.top, parent->m_hWnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(777)));
        *window = control->m_hWnd;
        *id = 777;
    }
    void qzbddDestroyUnknownControl(CQZ_Sender*, const std::string& name, const RECT&, bool) override {
        // Only noted: the objects stay in made and are freed with the listener.
        log.push_back("destroy " + name);
    }
};

// The type "unknown" is left to listeners, while the designer itself still applies position, text
// and style to an existing dialog item. The test runs the same file first without a listener and
// then with one.
TEST_F(DialogLayout, UnknownControlsAreBuiltByListenersAndTheirItemsAdjusted) {
    // [Made] names a template that controls.ini does not have, so its apply call arrives without a
    // template file, while [Title] gets one.
    Write("unknown.ini",
          "[dialog]\ncontrolTemplateFile=templates/controls.ini\n"
          "[Title]\ntype=unknown\ntemplate=Label\ncreate=subclass\nposition=20, 30, 120, 50\ntext=Moved\n"
          "style=WS_VISIBLE|WS_DISABLED\n"
          "[Made]\ntype=unknown\ntemplate=Nowhere\ncreate=create\nposition=5,5,45,25\nstyle=WS_VISIBLE\n");
    // Without a listener the dialog item is still moved, retitled and restyled.
    {
        LayoutDialog dialog;
        ASSERT_TRUE(dialog.Open(root_, "unknown.ini"));
        ASSERT_TRUE(dialog.loaded);
        HWND title = ::GetDlgItem(dialog.m_hWnd, kTitleId);
        // These are the numbers of the position key, not those of the dialog template, so the item
        // really was moved.
        ExpectRect(ClientRectOf(title), 20, 30, 120, 50);
        char text[32] = {};
        ::GetWindowText(title, text, sizeof text);
        EXPECT_STREQ(text, "Moved");
        EXPECT_NE(::GetWindowLongPtr(title, GWL_STYLE) & WS_DISABLED, 0);
        // With nobody to build it, the created section leaves no id behind, and the load as a
        // whole still succeeds.
        EXPECT_EQ(dialog.GetControlId("Made"), -1);
        dialog.DestroyWindow();
    }
    LayoutDialog dialog;
    UnknownBuilder builder;
    builder.parent = &dialog;
    // Names just the three events the builder overrides, in contrast to the mask 0 used elsewhere.
    dialog.AddListenerForEvents(&builder, kDesignerEventInstantiateUnknownControl |
                                              kDesignerEventApplyUnknownTemplate |
                                              kDesignerEventDestroyUnknownControl);
    ASSERT_TRUE(dialog.Open(root_, "unknown.ini"));
    ASSERT_TRUE(dialog.loaded);
    // The id the listener wrote through its pointer is the one the designer registers under the
    // section's name.
    EXPECT_EQ(dialog.GetControlId("Made"), 777);
    // The designer hands back the very object the listener made and has not wrapped the window in
    // one of its own.
    EXPECT_EQ(dialog.GetControlByName("Made"), builder.made.back().get());
    ExpectRect(ClientRectOf(::GetDlgItem(dialog.m_hWnd, 777)), 5, 5, 45, 25);
    // The item "Title" has no object of its own, so the listener is asked for one too.
    std::vector<std::string> expected = {"make Title subclass", "make Made create", "apply Title Label found id 300",
                                         "apply Made Nowhere none id -1"};
    EXPECT_EQ(builder.log, expected);
    // A new read first lets the listener destroy what it built.
    builder.log.clear();
    // Reading alone makes no controls, so the log holds the destroy calls and no second round of
    // make and apply.
    ASSERT_TRUE(dialog.ReadLayout(GetCachedIniFileReader((root_ + "unknown.ini").c_str()).get()));
    expected = {"destroy Title", "destroy Made"};
    EXPECT_EQ(builder.log, expected);
    dialog.RemoveListenerIfSet(&builder);
    dialog.DestroyWindow();
}

// Hears the per-class events before a control builds: what the record
// holds then, and it moves the edit to another id.
class BuildWatcher : public CQZ_BeautyDialogDesignerListener {
public:
    std::vector<std::string> log;
    // Kept as an address for comparison and not dereferenced, since it may not outlive the event.
    const IQZMultipleTextFormat* buttonFormat = nullptr;
    int32_t faderRange = 0, faderPosition = 0;
    void qzbddBeforeButtonTemplate(CQZ_Sender*, QZUniButtonDesign* d, int* id, const std::string& name) override {
        // Taken during the event, because the test wants the pointer in the record as listeners
        // see it, before the control exists.
        buttonFormat = d->multiFormat.get();
        Note("button", name, *id, QZDesignerFieldView("CQZ_UniButton", d), d->text);
    }
    void qzbddBeforeStaticTemplate(CQZ_Sender*, QZStaticDesign* d, int* id, const std::string& name) override {
        Note("static", name, *id, QZDesignerFieldView("CQZ_Static", d), d->text);
    }
    void qzbddBeforeEditTemplate(CQZ_Sender*, QZEditDesign* d, int* id, const std::string& name) override {
        // The edit's text is passed as a constant, so the '' in its log line says nothing about
        // the record.
        Note("edit", name, *id, QZDesignerFieldView("CQZ_Edit", d), "");
        *id = 777;
    }
    void qzbddBeforeFaderTemplate(CQZ_Sender*, QZFaderDesign* d, int* id, const std::string& name) override {
        // Overwritten by each fader event, so after a load the two fields hold the values of the
        // last fader.
        faderRange = d->range;
        faderPosition = d->position;
        Note("fader", name, *id, QZDesignerFieldView("CQZ_Fader", d), "");
    }

private:
    // Reads options and rectangle through the field view, so one function serves records whose
    // structures differ. The text comes in separately, as the caller knows where its record keeps
    // it.
    void Note(const char* what, const std::string& name, int id, const QZDesignerFieldView& f, const char* text) {
        const RECT r = f.Rect();
        log.push_back(std::string(what) + " " + name + " id " + std::to_string(id) + " options " +
                      std::to_string(f.Options()) + " rect " + std::to_string(r.left) + "," + std::to_string(r.top) +
                      "," + std::to_string(r.right) + "," + std::to_string(r.bottom) + " text '" + text + "'");
    }
};

// Follows a template record into a control: copied from the cached template, filled with the
// layout's fields, shown to listeners, then handed to the control. The cached original must come
// out unchanged, because other controls start from it.
TEST_F(DialogLayout, ControlsGetTheirTemplateRecordWithTheLayoutFieldsAndListenersSeeItFirst) {
    // Replaces the file from SetUp and must run before the dialog opens. The meter's range=30 is
    // there to be overridden, and the button's multiFormat01 entry gives the record something it
    // owns by pointer.
    Write("templates/controls.ini",
          "[Button]\ncontrolClass=CQZ_UniButton\noptions=QZB_OPT_MARKUPTEXTFORMAT\nmultiFormat01.default.index=1\n"
          "[Label]\ncontrolClass=CQZ_Static\n"
          "[EditBox]\ncontrolClass=CQZ_Edit\n"
          "[Slider]\ncontrolClass=CQZ_Fader\n"
          "[Meter]\ncontrolClass=CQZ_PeakMeterCtrl\nrange=30\n"
          "[Colours]\ncontrolClass=CQZ_FarbTafelCtrl\n");
    Write("classes.ini",
          "[dialog]\ncontrolTemplateFile=templates/controls.ini\n"
          "[Ok]\ntype=CQZ_UniButton\ntemplate=Button\ncreate=create\nstyle=WS_VISIBLE\nposition=10,10,80,30\n"
          "text=OK\n"
          "[Title]\ntype=CQZ_Static\ntemplate=Label\ncreate=subclass\ntext=Hello\n"
          "[Box]\ntype=CQZ_Edit\ntemplate=EditBox\ncreate=create\nstyle=WS_VISIBLE\nposition=5,40,50,60\ntext=no\n"
          "[Slide]\ntype=CQZ_Fader\ntemplate=Slider\ncreate=create\nstyle=WS_VISIBLE\nposition=60,40,160,60\n"
          "[Level]\ntype=CQZ_PeakMeterCtrl\ntemplate=Meter\ncreate=create\nstyle=WS_VISIBLE\nposition=0,70,90,80\n"
          "[Table]\ntype=CQZ_FarbTafelCtrl\ntemplate=Colours\ncreate=create\nstyle=WS_VISIBLE\n"
          "position=100,70,150,90\n"
          // A template of another class: the control starts from its own class's record.
          "[Other]\ntype=CQZ_Fader\ntemplate=Meter\ncreate=create\nstyle=WS_VISIBLE\nposition=0,90,40,99\n");
    LayoutDialog dialog;
    BuildWatcher all, fadersOnly;
    // Two listeners of one class with different masks: the same load must reach the first in full
    // and the second for faders alone.
    dialog.AddListenerForEvents(&all, 0);
    dialog.AddListenerForEvents(&fadersOnly, kDesignerEventBeforeFaderTemplate);
    ASSERT_TRUE(dialog.Open(root_, "classes.ini"));
    ASSERT_TRUE(dialog.loaded);

    // Created controls carry create and position bits, subclassed ones the
    // subclass bit and no rectangle; text goes only where the class takes it.
    const std::vector<std::string> expected = {
        "button Ok id 101 options " + std::to_string(QZB_OPT_MARKUPTEXTFORMAT | 2 | 8) + " rect 10,10,80,30 text 'OK'",
        "static Title id 300 options 1 rect 0,0,0,0 text 'Hello'",
        "edit Box id 102 options 6 rect 5,40,50,60 text ''",
        "fader Slide id 102 options 10 rect 60,40,160,60 text ''",
        "fader Other id 105 options 10 rect 0,90,40,99 text ''",
    };
    // The options show that the bits differ by class. Subclassed is 1 for the static; created is 2
    // for button, edit and fader; position is 8 for button and fader but 4 for the edit, hence 10
    // = 2 + 8 and 6 = 2 + 4. Slide gets 102 again because the edit moved to 777, and with the
    // meter and the colour table in between Other ends up at 105.
    EXPECT_EQ(all.log, expected);
    // The fader's range and position are set before its listeners hear it;
    // a listener with the fader's bit alone hears nothing else.
    EXPECT_EQ(all.faderRange, 100);
    EXPECT_EQ(all.faderPosition, 50);
    // The two calls are for Slide and Other, the file's two sections of the fader type.
    EXPECT_EQ(fadersOnly.log.size(), 2u);

    // Answers null for a window without a CQZPlainControl. The skinned button is not reached this
    // way and is asked through GetButtonDesign instead.
    auto recordOf = [&](HWND window) {
        auto* control = dynamic_cast<CQZPlainControl*>(CWnd::FromHandlePermanent(window));
        return control != nullptr ? control->DesignRecord() : nullptr;
    };
    // The edit's id as the listener changed it.
    EXPECT_EQ(dialog.GetControlId("Box"), 777);
    // The window itself must carry the new id, not just the designer's list of names.
    EXPECT_NE(::GetDlgItem(dialog.m_hWnd, 777), nullptr);

    // The button's record owns its own clone of the template's text formats.
    CQZControlTemplateCacheEntry* file = dialog.GetControlTemplateFile();
    ASSERT_NE(file, nullptr);
    // The record is untyped here, and the cast holds only because [Button] names CQZ_UniButton as
    // its class. Changing that section would make the reads below meaningless.
    const auto* source = static_cast<const QZUniButtonDesign*>(file->GetTemplate(file->FindTemplateIndex("Button")).design);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->multiFormat, nullptr);
    auto* okButton = dynamic_cast<CQZ_UniButton*>(CWnd::FromHandlePermanent(Item(dialog, "Ok", dialog)));
    ASSERT_NE(okButton, nullptr);
    const QZUniButtonDesign* button = &okButton->GetButtonDesign();
    ASSERT_NE(button->multiFormat, nullptr);
    // A shared pointer value would mean two owners for one format object, and a closing control
    // would take the template's formats with it.
    EXPECT_NE(button->multiFormat.get(), source->multiFormat.get());
    // The clone is already in place when listeners are called, so whatever they do to the format
    // cannot reach the template.
    EXPECT_NE(all.buttonFormat, source->multiFormat.get());
    EXPECT_EQ(button->id, 101u);
    EXPECT_STREQ(button->text, "OK");
    EXPECT_EQ(source->id, 0u);  // the template's record stays as read
    EXPECT_STREQ(source->text, "");

    // The meter's level range is 100 whatever the template says.
    const auto* meter = static_cast<const QZPeakMeterDesign*>(recordOf(Item(dialog, "Level", dialog)));
    ASSERT_NE(meter, nullptr);
    // The template's 30 must have been replaced.
    EXPECT_EQ(meter->range, 100.0f);
    // Looks at the low three bits only: created (2) and position (4) are set, subclassed (1) is
    // not. Other options from the template may sit above them.
    EXPECT_EQ(meter->options & 0x7, 2u | 4u);
    // The colour table's record carries its rectangle and id; its create bit is 1.
    auto* table = static_cast<const QZColorTableDesign*>(recordOf(Item(dialog, "Table", dialog)));
    ASSERT_NE(table, nullptr);
    // The view wants a record it may write to; the cast is acceptable because only its getters are
    // called here.
    const QZDesignerFieldView tableFields("CQZ_FarbTafelCtrl", const_cast<QZColorTableDesign*>(table));
    // Here 1 means created and 4 position, while in the static's record 1 stands for subclassed.
    // Code that sets these bits has to ask for the class's own values.
    EXPECT_EQ(tableFields.Options(), 1u | 4u);
    EXPECT_EQ(tableFields.Id(), dialog.GetControlId("Table"));
    ExpectRect(tableFields.Rect(), 100, 70, 150, 90);
    // The fader built from a meter's template has a fader record of its own.
    const auto* other = static_cast<const QZFaderDesign*>(recordOf(Item(dialog, "Other", dialog)));
    // The section's template is a meter. Had its record been used as it is, this cast would read a
    // meter's memory as a fader's.
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->range, 100);
    dialog.RemoveListenerIfSet(&all);
    dialog.RemoveListenerIfSet(&fadersOnly);
    dialog.DestroyWindow();
}

// Records the system commands and closes a dialog of the layout gets.
class ClosingDialog : public LayoutDialog {
public:
    std::vector<std::string> log;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The system uses the low four bits of this wParam for itself, so they are masked off
        // before the comparison.
        if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) log.push_back("SC_CLOSE");
        if (message == WM_CLOSE) log.push_back("WM_CLOSE");
        // Has to be called for both messages: WM_CLOSE arrives only because the normal handling of
        // SC_CLOSE sends it.
        return LayoutDialog::WindowProc(message, wParam, lParam);
    }
};

// Works through simulated input rather than a direct message, so hit testing and the control's own
// press and release handling take part.
void ClickAtCentre(HWND window) {
    RECT r;
    ::GetWindowRect(window, &r);
    // Screen coordinates, as GetWindowRect gives them. For the Quit button, 200,150 to 280,180,
    // this is 40 right and 15 down from its corner.
    plat::desktop::MouseMove((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    MSG m;
    // Input waits in the queue until it is dispatched. The limit of 1000 keeps the test from
    // hanging if a window goes on posting messages to itself.
    for (int n = 0; n < 1000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n) DispatchMessage(&m);
}

// The wish to close comes from a flag in the button's template, not from an id or a handler in the
// dialog. The plain button beside it shows that an ordinary click closes nothing.
TEST_F(DialogLayout, ACloseStyleButtonOfTheLayoutClosesTheDialogThroughItsClick) {
    Write("templates/controls.ini",
          "[Closer]\ncontrolClass=CQZ_UniButton\nextendedFlags=QZB_XFLG_CLOSEBUTTON\n"
          "[Button]\ncontrolClass=CQZ_UniButton\n");
    Write("buttons.ini",
          "[DIALOG]\nname=Buttons\nposition=0, 0, 300, 200\ncontrolTemplateFile=templates/controls.ini\n"
          "[Quit]\ntype=CQZ_UniButton\ntemplate=Closer\ncreate=create\nstyle=WS_VISIBLE\nposition=200,150,280,180\n"
          "[Other]\ntype=CQZ_UniButton\ntemplate=Button\ncreate=create\nstyle=WS_VISIBLE\nposition=10,150,90,180\n"
          "text=Other\n"
          "[Named]\ntype=CQZ_UniButton\ntemplate=Closer\ncreate=subclass\n");
    // Mouse state is shared by the tests of a process. It is reset here and again at the end, so
    // that no pressed button or position carries over in either direction.
    plat::desktop::ResetInput();
    ClosingDialog dialog;
    ASSERT_TRUE(dialog.Open(root_, "buttons.ini"));
    ASSERT_TRUE(dialog.loaded);
    HWND quit = Item(dialog, "Quit", dialog);
    HWND other = Item(dialog, "Other", dialog);
    ASSERT_NE(quit, nullptr);
    ASSERT_NE(other, nullptr);
    auto* quitButton = dynamic_cast<CQZ_UniButton*>(CWnd::FromHandlePermanent(quit));
    auto* otherButton = dynamic_cast<CQZ_UniButton*>(CWnd::FromHandlePermanent(other));
    ASSERT_NE(quitButton, nullptr);
    ASSERT_NE(otherButton, nullptr);
    // Checks the flag before any click, so a template that was not applied shows up here and not
    // as a click without effect.
    EXPECT_EQ(quitButton->GetDesignStyleEx() & QZB_XFLG_CLOSEBUTTON, QZB_XFLG_CLOSEBUTTON);
    EXPECT_EQ(otherButton->GetDesignStyleEx() & QZB_XFLG_CLOSEBUTTON, 0u);
    // Without ALIGNMENT sections the position key is used unchanged, which also makes sure the
    // click lands on the button.
    ExpectRect(ClientRectOf(quit), 200, 150, 280, 180);
    char text[16] = {};
    ::GetWindowText(other, text, sizeof text);
    EXPECT_STREQ(text, "Other");
    // A subclassed entry without its dialog item builds nothing.
    EXPECT_EQ(Item(dialog, "Named", dialog), nullptr);

    ClickAtCentre(other);  // a plain skinned button: heard, nothing closes
    // Checked before the second click, because an entry left by the plain button would be taken
    // for one of Quit's.
    EXPECT_TRUE(dialog.log.empty());
    EXPECT_TRUE(::IsWindowVisible(dialog.m_hWnd));
    ClickAtCentre(quit);
    // Exactly one of each: the button asks for a system close, and the dialog turns that into
    // WM_CLOSE.
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"SC_CLOSE", "WM_CLOSE"}));
    EXPECT_FALSE(::IsWindowVisible(dialog.m_hWnd));  // WM_CLOSE became IDCANCEL
    plat::desktop::ResetInput();
    // Still needed: the dialog was only hidden and its window exists until here.
    dialog.DestroyWindow();
}

// The style is taken from the first source that has one: the section, then the template, then the
// dialog item as it was created.
TEST_F(DialogLayout, SubclassedControlWithoutStyleTakesTheStyleOfItsTemplate) {
    Write("templates/controls.ini",
          "[Combo]\ncontrolClass=CQZ_ComboBox\nstyle=WS_CHILD|WS_VISIBLE|WS_DISABLED\n"
          "[Plain]\ncontrolClass=CQZ_ComboBox\n");
    struct Case {
        const char* templateName;
        const char* style;  // the section's own, or none
        // Compared as the whole style word, so a leftover bit counts as an error. In the second
        // case the section's own style replaces the template's completely and WS_DISABLED must be
        // gone; in the third neither gives one and the item keeps the WS_CHILD | WS_VISIBLE from
        // DialogTemplate.
        uint32_t expected;
    };
    int n = 0;
    for (const Case& c : {Case{"Combo", "", WS_CHILD | WS_VISIBLE | WS_DISABLED},
                          Case{"Combo", "style=WS_CHILD|WS_VISIBLE\n", WS_CHILD | WS_VISIBLE},
                          Case{"Plain", "", WS_CHILD | WS_VISIBLE}}) {
        SCOPED_TRACE(std::string(c.templateName) + " " + c.style);
        // A new file name for each case, so the reader cached for the one before cannot answer for
        // it.
        const std::string file = "combo" + std::to_string(n++) + ".ini";
        Write(file, std::string("[dialog]\ncontrolTemplateFile=templates/controls.ini\n"
                                       "[Title]\ntype=CQZ_ComboBox\ntemplate=") +
                               c.templateName + "\ncreate=subclass\n" + c.style);
        LayoutDialog dialog;
        ASSERT_TRUE(dialog.Open(root_, file));
        ASSERT_TRUE(dialog.loaded);
        HWND title = ::GetDlgItem(dialog.m_hWnd, kTitleId);
        // Makes sure the item was really subclassed; an untouched item would have the third case's
        // style anyway.
        ASSERT_NE(dynamic_cast<CQZPlainControl*>(CWnd::FromHandlePermanent(title)), nullptr);
        EXPECT_EQ(static_cast<uint32_t>(::GetWindowLongPtr(title, GWL_STYLE)), c.expected);
        dialog.DestroyWindow();
    }
}

// Runs without the fixture: the field view works on a record in memory and needs neither files nor
// the library object.
TEST(DesignerFields, TextIsCutAtACharacterBoundaryAndClassesWithoutFieldsHaveNone) {
    QZColorFrameDesign frame;
    QZDesignerFieldView view("CQZ_ColorFrame", &frame);
    ASSERT_TRUE(view.Valid());
    EXPECT_EQ(view.TextSize(), sizeof frame.caption);
    // 254 bytes of "a", then a two-byte character that would end past the field.
    view.SetText(std::string(254, 'a') + "\xC3\xA9" + "b");
    // Together the text has 257 bytes. A cut by size alone would keep the first byte of the
    // two-byte character; the whole character goes instead, and the "b" after it does not move up.
    EXPECT_EQ(std::strlen(frame.caption), 254u);
    view.SetText(std::string(253, 'a') + "\xC3\xA9");
    // 253 + 2 = 255 bytes just fit in front of the closing zero, so a character ending exactly at
    // the limit is kept.
    EXPECT_EQ(std::strlen(frame.caption), 255u);
    // The record pointer is good here, but the class has no entry among the known fields; the next
    // line has a known class and no record. Either alone makes the view invalid.
    EXPECT_FALSE(QZDesignerFieldView("CQZ_ListCtrl", &frame).Valid());
    EXPECT_FALSE(QZDesignerFieldView("CQZ_Static", nullptr).Valid());
    // A record without a style, id or text ignores them.
    QZColorWheelDesign wheel;
    QZDesignerFieldView wheelView("CQZ_ColorWheel", &wheel);
    wheelView.SetStyle(5);
    wheelView.SetId(5);
    wheelView.SetText("x");
    wheelView.SetRect(RECT{1, 2, 3, 4});
    // The setters above had nowhere to write and must pass without touching the record. Its option
    // bits are known all the same, as the next two checks show.
    EXPECT_FALSE(wheelView.HasStyle() || wheelView.HasId() || wheelView.HasRect());
    EXPECT_EQ(wheelView.Bits().create, 1u);
    EXPECT_EQ(wheelView.Bits().position, 8u);
}

TEST_F(DialogLayout, RegistryRejectsDuplicatesAndAnswersNullForUnknownIds) {
    CQZ_BeautyDialogDesigner designer;
    // -1 is the answer for an unknown name, so it cannot be registered as an id.
    EXPECT_FALSE(designer.RegisterControlName("A", -1, nullptr, nullptr));
    EXPECT_TRUE(designer.RegisterControlName("A", 5, nullptr, nullptr));
    // Names are unique, and a refused duplicate leaves the first id in force, as the lookup below
    // shows.
    EXPECT_FALSE(designer.RegisterControlName("A", 6, nullptr, nullptr));
    EXPECT_TRUE(designer.RegisterControlName("", 7, nullptr, nullptr));
    EXPECT_EQ(designer.GetControlId("A"), 5);
    // Names are compared with their case.
    EXPECT_EQ(designer.GetControlId("a"), -1);
    // An empty name and an unknown id give different answers, "" and null, so callers must test
    // the pointer before using the text.
    EXPECT_STREQ(designer.GetControlName(7), "");
    EXPECT_EQ(designer.GetControlName(8), nullptr);
    // Name and id must both match, so a stale pair cannot remove someone else's registration.
    EXPECT_FALSE(designer.UnregisterControlName("A", 6));
    EXPECT_TRUE(designer.UnregisterControlName("A", 5));
    EXPECT_EQ(designer.GetControlId("A"), -1);
    // Without a window there are no child ids to check against, and 0 stands for "none found".
    EXPECT_EQ(designer.GetFreeControlId(nullptr), 0);
    QZLayoutControlEntry entry;
    EXPECT_EQ(designer.AddControlEntry(nullptr), -1);
    // No layout was read, so even the first index is out of range; the call must refuse it and not
    // read an empty list.
    EXPECT_FALSE(designer.CopyControlEntry(0, &entry));
    EXPECT_FALSE(designer.GetDialogInfo(nullptr));
}

// The parsed layout and template files are shared through caches. The dialog's own template file
// is counted by its users, the common one is not tied to any dialog.
TEST_F(DialogLayout, SecondDialogOfTheClassParsesNothingAndClosingOneKeepsTheOther) {
    const size_t filesBefore = GetControlTemplateFileCount();
    LayoutDialog first, second;
    ASSERT_TRUE(first.Open(root_, "layout.ini"));
    ASSERT_TRUE(first.loaded);
    // Taken after the first load, so any rise later on is work the second dialog should have been
    // spared.
    const uint64_t loads = GetIniReaderCacheLoads();
    const size_t files = GetControlTemplateFileCount();
    // Two files are added: the common controls.ini and the dialog's own dialog_controls.ini.
    EXPECT_EQ(files, filesBefore + 2);
    ASSERT_TRUE(second.Open(root_, "layout.ini"));
    ASSERT_TRUE(second.loaded);
    EXPECT_EQ(GetIniReaderCacheLoads(), loads);
    EXPECT_EQ(GetControlTemplateFileCount(), files);
    // The same pointer, not an equal copy: both dialogs use one cache entry, so its lifetime
    // depends on both.
    EXPECT_EQ(second.GetDialogControlTemplateFile(), first.GetDialogControlTemplateFile());
    // Closing the first drops its use of the dialog's own file; the second still works.
    first.DestroyWindow();
    // The layout manager goes with the window, while the C++ object first lives on until the test
    // ends.
    EXPECT_EQ(first.GetLayoutManager(), nullptr);
    // The second dialog still uses the entry, so closing the first must not free it.
    EXPECT_EQ(GetControlTemplateFileCount(), files);
    ::SetWindowPos(second.m_hWnd, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
    RECT client;
    ::GetClientRect(second.m_hWnd, &client);
    // The resize runs the second dialog's own anchors, which would fail if they had depended on
    // something the first one took with it.
    ExpectRect(ClientRectOf(Item(second, "OkButton", second)), client.right - 80, client.bottom - 30,
               client.right - 10, client.bottom - 10);
    second.DestroyWindow();
    // The last user gone, the dialog's own file leaves the cache; the shared one stays.
    EXPECT_EQ(GetControlTemplateFileCount(), files - 1);
}

}  // namespace dialog_layout_test

namespace dialog_layout_test {

// Adds a folder of its own and a fixed clock for tests that write a layout back. The time matters
// because the name of the backup contains it.
class LayoutWriting : public DialogLayout {
protected:
    void SetUp() override {
        // Comes first, as it makes root_ and the template file copied from it.
        DialogLayout::SetUp();
        plat::clock::UseVirtual(true);
        // Saturday 5 December 2026, 09:04:03: asctime pads the day with a blank.
        plat::clock::SetVirtualLocalTime(plat::clock::SystemTime{2026, 12, 6, 5, 9, 4, 3, 0});
        // The blank and the colon in the folder name would betray code that cleans up the whole
        // path when it only means the time in the file name.
        folder_ = root_ + "my data:1/";
        fs::create_directories(folder_ + "templates");
        // Template paths are taken relative to the layout's folder, so this folder needs its own
        // copy.
        fs::copy_file(root_ + "templates/controls.ini", folder_ + "templates/controls.ini");
        // Holds a control that the layout only refers to. [Shared] must not turn up in the written
        // file.
        std::ofstream(folder_ + "general.ini", std::ios::binary)
            << "[Shared]\ntype=CQZ_Static\ntemplate=Label\ncreate=create\nstyle=WS_VISIBLE\nposition=0,0,5,5\n";
        std::ofstream(folder_ + "small.ini", std::ios::binary) << kSmall;
    }
    void TearDown() override {
        // The clock setting is global, and a test after this one would otherwise see a time that
        // stands still.
        plat::clock::UseVirtual(false);
        DialogLayout::TearDown();
    }
    // A file that cannot be opened gives an empty text, so comparing with a known text also checks
    // that the file exists.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Chosen so that the written file differs from it: a position separated by blanks, an
    // incomplete section [Gone], a Title without a position, and an [ALIGNMENT10] that does not
    // follow on from ALIGNMENT1.
    static constexpr const char* kSmall =
        "[dialog]\nname=Small\ntext=Title\nposition=0, 0, 200, 100\n"
        "controlTemplateFile=templates/controls.ini\ngeneralControlsFile=general.ini\n"
        "dialogIniFlags=QZBDD_FLAG_NONE\n"
        "[Ok]\ntype=CQZ_UniButton\ntemplate=Button\ncreate=create\nstyle=WS_VISIBLE\nposition=10 10 60 30\ntext=OK\n"
        "[Title]\ntype=CQZ_Static\ntemplate=Label\ncreate=subclass\n"
        "[Box]\ntype=CQZ_Edit\ntemplate=Label\ncreate=create\nstyle=WS_VISIBLE\nposition=5,40,50,60\n"
        "[Gone]\ntype=CQZ_Static\n"
        "[ALIGNMENT1]\na=Ok,0,0,0,QZGUI_RIGHT,QZGUI_BOTTOM,0,0,0,10,10\n"
        "[ALIGNMENT10]\nz=Ok,0,QZGUI_LEFT,0,0,0,0\n";
    std::string folder_;
};

// Compares the whole output byte by byte, so a change of spacing, line ends or order in the writer
// has to be repeated in the expected text below.
TEST_F(LayoutWriting, WritesTheGeneratedLayoutWithItsBackupInTheSameFolder) {
    LayoutDialog dialog;
    ASSERT_TRUE(dialog.Open(folder_, "small.ini"));
    ASSERT_TRUE(dialog.loaded);
    // The edit is moved after loading: its current rectangle is written.
    HWND box = Item(dialog, "Box", dialog);
    ASSERT_NE(box, nullptr);
    ::SetWindowPos(box, nullptr, 7, 41, 50, 20, SWP_NOZORDER);
    std::string written, backup;
    ASSERT_TRUE(dialog.WriteLayout(0, &written, &backup));
    EXPECT_EQ(written, folder_ + "small.ini");
    // The time in the form of asctime, "Sat Dec  5 09:04:03 2026" with its line feed. Blanks,
    // colons and the line feed become underscores, which explains the double one before 5 and the
    // one at the end.
    EXPECT_EQ(backup, folder_ + "small.ini Sat_Dec__5_09_04_03_2026_.ini");
    EXPECT_EQ(Read(backup), kSmall);

    // The style texts are taken from the same table the writer uses. They depend on the window
    // they are asked for, and this test is about the file's structure, not their wording.
    CQZStringAndIntTable* table = GetStringAndIntTable();
    ASSERT_NE(table, nullptr);
    std::string visible, none, noEx;
    table->StyleToText(WS_VISIBLE, &visible, Item(dialog, "Ok", dialog));
    table->StyleToText(0, &none, ::GetDlgItem(dialog.m_hWnd, kTitleId));
    table->ExStyleToText(0, &noEx);
    std::string boxStyle;
    table->StyleToText(WS_VISIBLE, &boxStyle, box);
    // A templated control's position is where its window ended up.
    const RECT t = ClientRectOf(::GetDlgItem(dialog.m_hWnd, kTitleId));
    const std::string titlePosition = std::to_string(t.left) + ", " + std::to_string(t.top) + ", " +
                                      std::to_string(t.right) + ", " + std::to_string(t.bottom);
    // Builds a control section with the writer's column widths and CRLF line ends; the blanks
    // inside the strings are part of the comparison.
    auto section = [&](const std::string& name, const std::string& type, const std::string& tmpl,
                       const std::string& text, const std::string& style, const std::string& position,
                       const char* create) {
        return "\r\n[" + name + "]\r\n\r\n" + "type            =             " + type + "\r\n" +
               "template        =             " + tmpl + "\r\n" + "text            =             " + text +
               "\r\n" + "style           =             " + style + "\r\n" +
               "styleEx         =             " + noEx + "\r\n" + "position        =             " + position +
               "\r\n" + "create          =             " + create + "\r\n";
    };
    // What is absent matters too: no [Gone], no [Shared] and no [ALIGNMENT10]. The position of Ok
    // is now separated by commas, and Box has its moved rectangle: 7 + 50 = 57 and 41 + 20 = 61.
    const std::string expected =
        std::string(56, '#') + "\r\n# generated by CQZ_BeautyDialogDesigner, do not modify #\r\n" +
        std::string(56, '#') + "\r\n\r\n# dialog related information \r\n\r\n[dialog]\r\n\r\n" +
        "name                 =            Small\r\n" + "text                       =            Title\r\n" +
        "template             =            \r\n" + "position             =            0, 0, 200, 100\r\n" +
        "controlTemplateFile        =            templates/controls.ini\r\n" +
        "dialogControlTemplateFile  =            \r\n\r\n" + "generalControlsFile  =            general.ini\r\n\r\n" +
        "dialogIniFlags       =            QZBDD_FLAG_NONE\r\n\r\n" + "# control information \r\n" +
        section("Ok", "CQZ_UniButton", "Button", "OK", visible, "10, 10, 60, 30", "create") +
        section("Title", "CQZ_Static", "Label", "", none, titlePosition, "subclass") +
        section("Box", "CQZ_Edit", "Label", "", boxStyle, "7, 41, 57, 61", "create") + "\r\n" +
        std::string(48, '#') + "\r\n#\r\n#                  Alignment infos\r\n#\r\n" + std::string(48, '#') +
        "\r\n[ALIGNMENT1]\r\na = Ok,0,0,0,QZGUI_RIGHT,QZGUI_BOTTOM,0,0,0,10,10\r\n";
    EXPECT_EQ(Read(written), expected);
    // Nothing else was left in the folder.
    size_t files = 0;
    // Folders are not counted, so templates does not add to the number. A left-over small.ini.new
    // would make it 4.
    for (const auto& e : fs::directory_iterator(folder_)) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 3u);  // general, layout, backup
    // The cache holds the written file now.
    auto reader = GetCachedIniFileReader(written.c_str());
    ASSERT_TRUE(reader);
    EXPECT_TRUE(reader->HasSection("Box"));
    // [Gone] was in the file first read, so finding it here would mean the cache still answers
    // with the old text.
    EXPECT_FALSE(reader->HasSection("Gone"));
    dialog.DestroyWindow();
}

// A write that cannot be finished must change nothing: not the layout, not the caller's strings,
// and no backup may be left over.
TEST_F(LayoutWriting, KeepsTheOriginalWhenTheNewFileCannotBeWritten) {
    LayoutDialog dialog;
    ASSERT_TRUE(dialog.Open(folder_, "small.ini"));
    ASSERT_TRUE(dialog.loaded);
    // The new file's place is taken by a folder, so it cannot be created.
    fs::create_directories(folder_ + "small.ini.new");
    // Filled beforehand, so that a failed call which clears or sets them is noticed.
    std::string written = "unchanged", backup = "unchanged";
    EXPECT_FALSE(dialog.WriteLayout(0, &written, &backup));
    EXPECT_EQ(written, "unchanged");
    EXPECT_EQ(Read(folder_ + "small.ini"), kSmall);
    EXPECT_FALSE(fs::exists(folder_ + "small.ini Sat_Dec__5_09_04_03_2026_.ini"));
    // Without a readable layout there is nothing to write.
    fs::remove_all(folder_ + "small.ini.new");
    // The dialog still has its layout in memory, but the writer also needs the file it was read
    // from, so the call must fail. The null outputs must be accepted as well.
    fs::remove(folder_ + "small.ini");
    EXPECT_FALSE(dialog.WriteLayout(0, nullptr, nullptr));
    // A designer without a loaded layout has no file name to write to.
    CQZ_BeautyDialogDesigner unloaded;
    EXPECT_FALSE(unloaded.WriteLayout(0, nullptr, nullptr));
    dialog.DestroyWindow();
}

// Runs in a child process: the layout's folder becomes a 64 KiB file system
// of its own in a private user and mount namespace (no privilege needed where
// the kernel allows such namespaces), is filled up, and the layout written.
// Answers 0, kNoFileSystem when no such file system can be made, else the
// number of the check that failed.
constexpr int kNoFileSystem = 77;

bool WriteProcFile(const char* path, const std::string& text) {
    // Opened without O_CREAT: these files are provided by the kernel, and a missing one is an
    // error.
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // The text goes out in a single write, because an id map can be written only once; a short
    // write counts as failure.
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

bool MountSmallFileSystem(const std::string& folder) {
    // Both ids are read before unshare. Inside the new user namespace they are unmapped at first
    // and would come back as the overflow id.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    // An unprivileged process may write its gid_map only after setgroups is denied. The result is
    // not checked, as a failure that matters shows in the gid_map write below.
    WriteProcFile("/proc/self/setgroups", "deny");
    // Maps a single id: for user 1000 the text is "0 1000 1", so the process is root inside the
    // namespace and keeps its own identity outside.
    if (!WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
        return false;
    // Nothing mounted here is seen outside.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    // The mount covers whatever the folder held before, so files have to be copied in afterwards.
    // 64 KiB leave room for the three small files and little else.
    return ::mount("vidcraft_full", folder.c_str(), "tmpfs", 0, "size=64k") == 0;
}

TEST_F(LayoutWriting, KeepsTheOriginalOnAFullFileSystem) {
    const std::string full = root_ + "full/";
    fs::create_directories(full);
    const std::string source = folder_;
    // A child process, because the namespaces cannot simply be left again, and because a new user
    // namespace is refused to a process with several threads; after fork only one is left.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(60);
        // The child leaves through _exit wherever it ends, so neither TearDown nor exit handlers
        // run there; they would remove the folder tree the parent is still using.
        if (!MountSmallFileSystem(full)) ::_exit(kNoFileSystem);
        std::error_code error;
        fs::create_directories(full + "templates", error);
        for (const char* name : {"templates/controls.ini", "general.ini", "small.ini"})
            fs::copy_file(source + name, full + name, error);
        if (error) ::_exit(1);
        int code = 0;
        {
            LayoutDialog dialog;
            // The layout must be loaded while there is still room, so that the failure tested
            // below is the write and not the load.
            if (!dialog.Open(full, "small.ini") || !dialog.loaded) ::_exit(2);
            // Fill the file system to its last byte.
            const int filler = ::open((full + "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            // Whole blocks first, then single bytes for the rest, until a write no longer
            // succeeds. With a gap left over a small file might still fit.
            const std::string block(4096, 'x');
            while (filler >= 0 && ::write(filler, block.data(), block.size()) > 0) {
            }
            while (filler >= 0 && ::write(filler, block.data(), 1) > 0) {
            }
            ::close(filler);
            // The checks form one chain that stops at the first failure, and its number becomes
            // the exit code: 3 for a write that claimed success or touched the output, 4 for a
            // changed original, 5 and 6 for files left behind, 7 and 8 for the second attempt with
            // room.
            std::string written = "unchanged";
            if (dialog.WriteLayout(0, &written, nullptr) || written != "unchanged") code = 3;
            else if (Read(full + "small.ini") != kSmall) code = 4;
            else if (fs::exists(full + "small.ini.new")) code = 5;
            else if (fs::exists(full + "small.ini Sat_Dec__5_09_04_03_2026_.ini")) code = 6;
            // With room again the same dialog writes its layout.
            else if (!fs::remove(full + "filler", error) || !dialog.WriteLayout(0, &written, nullptr)) code = 7;
            else if (Read(full + "small.ini Sat_Dec__5_09_04_03_2026_.ini") != kSmall) code = 8;
            // Closed before _exit, which runs no destructors.
            dialog.DestroyWindow();
        }
        ::_exit(code);
    }
    int status = 0;
    // Waits for the child, so the parent's TearDown cannot remove the folder while the child is
    // still working in it.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal, for instance by its own 60 second alarm, has no exit code, so
    // this must be known before the code is read.
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    // A kernel that refuses such namespaces makes the test skip, not fail; any other code but 0
    // names a failed check.
    if (WEXITSTATUS(status) == kNoFileSystem)
        GTEST_SKIP() << "no private mount namespace here for a small file system";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the check that failed in the child";
}

// The writer builds the new text in small.ini.new beside the layout. A link waiting under that
// name must be neither followed nor moved into the layout's place.
TEST_F(LayoutWriting, ALinkLeftWhereTheNewFileGoesIsReplacedNotWrittenThrough) {
    LayoutDialog dialog;
    ASSERT_TRUE(dialog.Open(folder_, "small.ini"));
    ASSERT_TRUE(dialog.loaded);
    // Lies outside the layout's folder, so a change to it could come only through the link.
    const std::string victim = root_ + "victim.txt";
    std::ofstream(victim, std::ios::binary) << "keep me";
    fs::create_symlink(victim, folder_ + "small.ini.new");
    ASSERT_TRUE(dialog.WriteLayout(0, nullptr, nullptr));
    EXPECT_EQ(Read(victim), "keep me");
    // Had the link merely been renamed over the layout, the layout would now be a link to the
    // other file.
    EXPECT_FALSE(fs::is_symlink(folder_ + "small.ini"));
    // Shows that the new layout did reach its place, so the two checks above did not pass just
    // because nothing was written.
    EXPECT_NE(Read(folder_ + "small.ini").find("[Box]"), std::string::npos);
    dialog.DestroyWindow();
}

}  // namespace dialog_layout_test
