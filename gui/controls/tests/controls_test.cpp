// The library object with its services and switches, the control base with
// its nineteen properties, and the legacy skin-value readers over
// INI files in a temporary folder and through a cached reader.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/config/ini_file_reader.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "gui/controls/base/dib_list.h"
#include "gui/controls/base/library_switches.h"
#include "gui/controls/base/timer_object.h"
#include "gui/controls/control_base.h"
#include "gui/controls/gui_library_object.h"
#include "gui/library/ini_reader_cache.h"
#include "gui/library/library_settings.h"
#include "gui/symbols/style_names.h"
#include "platform/desktop/controls.h"

namespace gui_controls_test {

namespace fs = std::filesystem;

// Starts the library for each test and gives it a folder of its own. A test may shut the library
// down, but those here start it again before they end, so that TearDown meets a running one.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep runs at the same time from sharing or deleting
        // one another's files.
        folder_ = fs::temp_directory_path() / ("vidcraft_gui_controls_" + std::to_string(::getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
        ASSERT_TRUE(InitGuiLibraryObject());
    }
    void TearDown() override {
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        fs::remove_all(folder_);
    }
    // Binary mode keeps the bytes as given. The stream is a temporary that closes at the end of
    // the statement, so the file is complete before its path is returned.
    std::string Write(const std::string& name, const std::string& bytes) {
        const fs::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    fs::path folder_;
};

TEST_F(ControlsTest, LibraryObjectStartsAndEndsTheServices) {
    // Kept to compare with after the refused second start: the same pointers show that the running
    // services were not replaced.
    CQZ_DIBList* pool = GetDIBList();
    CQZTimerObject* timer = GetTimerObject();
    EXPECT_FALSE(InitGuiLibraryObject());  // one library object: a second start makes nothing twice
    EXPECT_EQ(GetDIBList(), pool);
    EXPECT_EQ(GetTimerObject(), timer);
    EXPECT_EQ(GetButtonFaceColor(), ::GetSysColor(COLOR_BTNFACE));
    EXPECT_FALSE(EnableGuiAnimations(true));  // off at start
    EXPECT_NE(GetDIBList(), nullptr);
    EXPECT_NE(GetTimerObject(), nullptr);
    EXPECT_NE(GetStringAndIntTable(), nullptr);
    EXPECT_TRUE(HasIniReaderCache());
    EXPECT_EQ(GetIniReaderCacheLimit(), kIniReaderCacheMinLimit);
    // Filled by the release callbacks through a reference, so it has to live until the shutdown
    // below has run them.
    std::vector<int> order;
    RegisterGuiLibraryRelease([&] { order.push_back(1); });
    RegisterGuiLibraryRelease([&] {
        order.push_back(2);
        EXPECT_TRUE(HasIniReaderCache());  // released while the services still live
    });
    ShutdownGuiLibraryObject();
    // Callbacks run in reverse order of registration, so something registered later may still use
    // what was registered earlier.
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    EXPECT_EQ(GetDIBList(), nullptr);
    EXPECT_EQ(GetTimerObject(), nullptr);
    EXPECT_EQ(GetStringAndIntTable(), nullptr);
    EXPECT_FALSE(HasIniReaderCache());
    EXPECT_FALSE(AreGuiAnimationsEnabled());  // the switches went back with the library
    // The file exists, so the null comes from the missing cache and not from a missing file. The
    // use count answers UINT32_MAX in that state, which a caller must not take for a real count.
    EXPECT_EQ(GetCachedIniFileReader(Write("a.ini", "[s]\nk=1\n").c_str()), nullptr);
    EXPECT_EQ(GetIniReaderCacheUse(), UINT32_MAX);
    // Shows that the library can start again after a shutdown, and gives TearDown a running
    // library to end.
    ASSERT_TRUE(InitGuiLibraryObject());
}

TEST_F(ControlsTest, ASecondTimerObjectIsRefused) {
    ASSERT_NE(GetTimerObject(), nullptr);
    // The library already holds the one permitted timer object, so the constructor throws.
    EXPECT_THROW(CQZTimerObject another, CQZTextException);
    // A library started while a timer object exists runs without one.
    ShutdownGuiLibraryObject();
    {
        // Takes the single place before the library starts. The start still succeeds and the other
        // services are there, so callers must expect GetTimerObject to return null even while the
        // library runs.
        CQZTimerObject outside;
        ASSERT_TRUE(InitGuiLibraryObject());
        EXPECT_EQ(GetTimerObject(), nullptr);
        EXPECT_NE(GetDIBList(), nullptr);
        // Ends this library before the outside timer leaves its scope; the next start then finds
        // the place free and makes its own.
        ShutdownGuiLibraryObject();
    }
    ASSERT_TRUE(InitGuiLibraryObject());
    EXPECT_NE(GetTimerObject(), nullptr);
}

// Records every property-changed notification.
class ChangeLog : public CQZPropertyChangedListener {
public:
    void OnPropertyChanged(CQZ_Sender* sender, int32_t event) override {
        owners.push_back(sender->owner);
        ids.push_back(sender->id);
        events.push_back(event);
    }
    // Parallel lists: one index in owners, ids and events describes one notification.
    std::vector<void*> owners;
    std::vector<int32_t> ids, events;
};

// Tells which property went, in order.
class GoneLog : public IPropertyListener {
public:
    // The log is not owned and must outlive the property that is watched, since the entry is
    // written while that property is being destroyed.
    GoneLog(std::vector<int>* log, int index) : log_(log), index_(index) {}
    void OnPropertyDestroyed() override { log_->push_back(index_); }

private:
    std::vector<int>* log_;
    int index_;
};

TEST(ControlBase, ANewControlHasItsDefaultsAndNotifiesStateChanges) {
    CQZ_ControlBase control;
    // All bits set, which is -1 read as unsigned, stands for an id that was not assigned.
    EXPECT_EQ(control.GetId(), 0xFFFFFFFFu);
    EXPECT_EQ(control.GetDesignInt(), 1);
    EXPECT_EQ(control.IsDesignDirty(), 0);
    EXPECT_EQ(control.GetDesignState(), 1u);
    EXPECT_EQ(control.GetAlpha(), 255);
    EXPECT_EQ(control.GetColor(), (RGBAColor<short>{255, 0, 0, 255}));
    EXPECT_EQ(control.GetSecondColor(), (RGBAColor<short>{0, 0, 0, 255}));
    EXPECT_TRUE(control.GetDesignBool());
    EXPECT_EQ(control.GetVisibility(), kVisible);
    EXPECT_EQ(control.GetDesignStyle(), 0u);
    EXPECT_EQ(control.GetDesignStyleEx(), 0u);
    EXPECT_EQ(control.GetDesignOptions(), 0u);
    EXPECT_EQ(control.GetPosition(), (CQZPoint<int>{0, 0}));
    EXPECT_EQ(control.GetSize(), (CQZSize<int>{0, 0}));
    EXPECT_EQ(control.GetDesignRect(), (CQZRect<int>{}));
    EXPECT_EQ(control.GetSecondRect(), (CQZRect<int>{}));
    EXPECT_STREQ(control.GetText(), "");
    EXPECT_STREQ(control.GetDesignName(), "");
    EXPECT_EQ(control.GetDesignValue(), 0u);

    // The state is 1 from the start, so setting 1 is no change, with or without a listener.
    control.SetDesignState(1);  // nobody listens and nothing changes
    ChangeLog log;
    control.AddListener(&log);
    control.SetDesignState(1);
    EXPECT_TRUE(log.events.empty());
    // From 1 to 5 is a real change, so exactly one event arrives.
    control.SetDesignState(5);
    ASSERT_EQ(log.events, std::vector<int32_t>{kDesignStateChanged});
    // The sender's id is 0 here although the control's own id is 0xFFFFFFFF; the two are separate
    // values.
    EXPECT_EQ(log.ids, std::vector<int32_t>{0});
    // The owner travels as a void pointer, so a receiver has to cast it back to the same type it
    // came from, CQZ_ControlBase.
    EXPECT_EQ(log.owners, std::vector<void*>{static_cast<CQZ_ControlBase*>(&control)});
    EXPECT_EQ(control.propState.Get(), 5u);
    control.propState.Set(6);  // through the property: the virtual setter, which notifies
    EXPECT_EQ(log.events.size(), 2u);
    // The log is declared after the control and so destroyed before it; without this the control
    // would keep a pointer to a dead listener.
    control.RemoveListener(&log);

    control.MarkDesignDirty();
    EXPECT_EQ(control.propDesignDirty.Get(), 1);
    control.propDesignDirty.Set(0);  // read-only: nothing happens
    EXPECT_EQ(control.IsDesignDirty(), 1);
    control.propRect.Set(CQZRect<int>{1, 2, 3, 4});
    control.propPosition.Set(CQZPoint<int>{5, 6});
    control.propDesignName.Set(CString("Play"));
    // Rectangle and position are stored apart: the rectangle still starts at 1, 2 after the
    // position became 5, 6.
    EXPECT_EQ(control.GetDesignRect(), (CQZRect<int>{1, 2, 3, 4}));
    EXPECT_EQ(control.GetPosition(), (CQZPoint<int>{5, 6}));
    EXPECT_STREQ(control.GetDesignName(), "Play");
    // Setters with nothing to store keep their answers.
    control.propAlpha.Set(7);
    control.propColor.Set(RGBAColor<short>{1, 2, 3, 4});
    control.propText.Set(CString("gone"));
    EXPECT_EQ(control.GetAlpha(), 255);
    EXPECT_EQ(control.GetColor(), (RGBAColor<short>{255, 0, 0, 255}));
    EXPECT_STREQ(control.GetText(), "");
}

// A control whose alpha clamps, as value controls do.
class ClampingControl : public CQZ_ControlBase {
public:
    uint8_t GetAlpha() const override { return alpha_; }
    // Values up to 200 are stored as they are; 250 becomes 200.
    void SetAlpha(uint8_t alpha) override { alpha_ = alpha > 200 ? 200 : alpha; }

private:
    uint8_t alpha_ = 255;
};

TEST(ControlBase, PropertiesReachOverridesAndTellObserversInReverseOrder) {
    // The list and the listeners stand outside the inner block because they are called while the
    // control is being destroyed.
    std::vector<int> gone;
    std::vector<std::unique_ptr<GoneLog>> logs;
    {
        ClampingControl control;
        // Set hands back its argument and not the result of the override, so code that needs the
        // effective value must call Get afterwards.
        EXPECT_EQ(control.propAlpha.Set(250), 250);  // the argument comes back
        EXPECT_EQ(control.propAlpha.Get(), 200);     // the stored value
        // The properties are listed in the order in which the control constructs them. C++
        // destroys members in reverse, so moving a property within the class changes the result of
        // this test.
        conceptual::PropertyListenerAccu* properties[] = {
            &control.propId,         &control.propDesignDirty, &control.propDesignInt,   &control.propDesignName,
            &control.propStyleEx,    &control.propStyle,       &control.propOptions,     &control.propState,
            &control.propPosition,   &control.propRect,        &control.propSize,        &control.propDesignBool,
            &control.propVisibility, &control.propAlpha,       &control.propColor,       &control.propText,
            &control.propSecondColor, &control.propSecondRect, &control.propDesignValue};
        // Guards the fixed 19 and 18 in the two loops; a property added to the array must change
        // them too.
        ASSERT_EQ(std::size(properties), 19u);
        for (int i = 0; i < 19; ++i) {
            logs.push_back(std::make_unique<GoneLog>(&gone, i));
            properties[i]->AddListener(logs.back().get());
        }
    }
    std::vector<int> expected;
    // Builds 18, 17 and so on down to 0: the last property in the array reports first.
    for (int i = 18; i >= 0; --i) expected.push_back(i);
    EXPECT_EQ(gone, expected);
}

TEST(ControlBase, TheDesignRecordIsSharedAndOutlivesItsLastOwnerOnlyThen) {
    // A weak pointer, so that watching the record does not itself keep it alive.
    std::weak_ptr<QZControlDesignRecord> watch;
    auto keep = std::make_unique<CQZ_ControlBase>();
    {
        CQZ_ControlBase other;
        // Both controls now point at one record, so the id set through other is the id that keep
        // reports after other is gone.
        other.SetDesign(keep->Design());
        other.SetId(42);
        watch = keep->Design();
    }
    EXPECT_EQ(keep->GetId(), 42u);
    // Drops the last shared owner; the record must go at this moment and not later.
    keep.reset();
    EXPECT_TRUE(watch.expired());
    CQZ_ControlBase bare;
    // A control without a record answers with fixed values. They are not those of a new control:
    // dirty is 1 instead of 0 and the state is 0 instead of 1, while the id is 0xFFFFFFFF in both.
    bare.SetDesign(nullptr);
    EXPECT_EQ(bare.GetId(), 0xFFFFFFFFu);
    EXPECT_EQ(bare.IsDesignDirty(), 1);
    EXPECT_EQ(bare.GetDesignState(), 0u);
    bare.SetDesignState(3);  // nothing to store, nobody told
    bare.Redraw();           // not a window: nothing
}

TEST_F(ControlsTest, LegacyReadersFindKeysInSectionAndFallback) {
    // One entry per case: too few and enough numbers, a channel above 255, digits followed by
    // letters, a value longer than the buffer, and a key present in both sections.
    const std::string ini = Write("legacy.ini",
                                  "[main]\nname=btn.bmp\nrect3=10,20,30\nrect4=1,2,3,4\nred=255 0 0\nwide=300 0 0\n"
                                  "count=12abc\nletters=abc\nboth=main\n"
                                  "face=  \tDejaVu Sans\nattrs=8.9, 700, 1\n"
                                  "long=" + std::string(300, 'a') + "\n"
                                  "[fallback]\nonly=fb\nboth=fallback\n");
    CQZLegacyIniFileSupport support;
    char out[kLegacyTextSize];
    // No location known: not found.
    EXPECT_EQ(support.ReadString(out, "", "def", "name", "", "", ""), 0);
    EXPECT_STREQ(out, "def");
    support.SetIniLocation(ini.c_str(), "main");
    // The second argument is put before the value, which turns "btn.bmp" into "skins/btn.bmp".
    EXPECT_EQ(support.ReadString(out, "skins/", "none.bmp", "name", "", "", ""), 1);
    EXPECT_STREQ(out, "skins/btn.bmp");
    // The prefix goes before the default as well, so the text alone does not tell whether the key
    // was found; the return value does.
    EXPECT_EQ(support.ReadString(out, "skins/", "none.bmp", "missing", "", "", ""), 0);
    EXPECT_STREQ(out, "skins/none.bmp");
    // The last argument names a second section, searched when the key is not in the first.
    EXPECT_EQ(support.ReadString(out, "", "", "only", "", "", "fallback"), 1);
    EXPECT_STREQ(out, "fb");
    // The main section wins when both have the key.
    EXPECT_EQ(support.ReadString(out, "", "", "both", "", "", "fallback"), 1);
    EXPECT_STREQ(out, "main");
    EXPECT_EQ(support.ReadString(out, "", "x", "", "", "", ""), 0);  // empty key
    EXPECT_STREQ(out, "x");
    std::strcpy(out, "untouched");
    // A null default ends the call before anything is written, even though the key exists. The
    // buffer keeps its old text.
    EXPECT_EQ(support.ReadString(out, "", nullptr, "name", "", "", ""), 0);
    EXPECT_STREQ(out, "untouched");
    // 300 characters do not fit, so the value is cut to leave room for the terminator. A cut value
    // still counts as found.
    EXPECT_EQ(support.ReadString(out, "", "", "long", "", "", ""), 1);
    EXPECT_EQ(std::strlen(out), kLegacyTextSize - 1);

    RECT r{};
    // Three numbers are not a rectangle, so the answer is 0, yet the three that were read are
    // already in it. A caller that ignores the result works with a half-filled rectangle.
    EXPECT_EQ(support.ReadRect(&r, "", "rect3", "", "", ""), 0);
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{10, 20, 30, 0}));
    EXPECT_EQ(support.ReadRect(&r, "", "rect4", "", "", ""), 1);
    EXPECT_EQ(r.bottom, 4);
    COLORREF colour = 0;
    EXPECT_EQ(support.ReadColor(&colour, "", "red", "", "", ""), 1);
    // A COLORREF keeps red in its lowest byte, so "255 0 0" is 0x0000FF.
    EXPECT_EQ(colour, 0x0000FFu);
    EXPECT_EQ(support.ReadColor(&colour, "", "wide", "", "", ""), 1);
    // 300 is 0x12C and just its low byte 0x2C stays; the extra bit does not spill into green.
    EXPECT_EQ(colour, 0x00002Cu);
    int32_t number = 0;
    // Reading stops at the first character that is not a digit: "12abc" gives 12.
    EXPECT_EQ(support.ReadInt(&number, 5, "count", "", "", ""), 1);
    EXPECT_EQ(number, 12);
    // The key exists, so the answer is 1 and the number 0. The default 5 is for a missing key and
    // not for text without digits.
    EXPECT_EQ(support.ReadInt(&number, 5, "letters", "", "", ""), 1);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(support.ReadInt(&number, 5, "missing", "", "", ""), 0);
    EXPECT_EQ(number, 5);
    EXPECT_EQ(support.ReadInt(nullptr, 5, "count", "", "", ""), 0);

    LOGFONT font{};
    EXPECT_EQ(support.ReadFont(&font, "Arial", "10", "face", "attrs", "", "", ""), 1);
    // The blanks and the tab before the name in the file are dropped.
    EXPECT_STREQ(font.lfFaceName, "DejaVu Sans");
    // The height 8.9 loses its fraction; it is not rounded up to 9.
    EXPECT_EQ(font.lfHeight, 8);
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_EQ(font.lfItalic, 1);
    EXPECT_EQ(font.lfUnderline, 0);
    // Neither "8.9, 700, 1" nor the default "10" reaches as far as the quality, so 3 is the
    // reader's own value, as is 7 for the output precision.
    EXPECT_EQ(font.lfQuality, 3);
    EXPECT_EQ(font.lfOutPrecision, 7);
    EXPECT_EQ(font.lfCharSet, GetGuiLibraryCharset());
    // The face is found but the attributes are not, and the answer is 0: it is 1 when both are
    // found.
    EXPECT_EQ(support.ReadFont(&font, "Arial", "12 400 0 0 0 0 5", "face", "nope", "", "", ""), 0);
    EXPECT_STREQ(font.lfFaceName, "DejaVu Sans");  // what was found, with the defaults
    EXPECT_EQ(font.lfHeight, 12);
    // Converting such a number to an integer is undefined in C++: the first three are not finite,
    // and 1e20 and -3e9 lie outside the 32-bit range.
    for (const char* endless : {"nan 400", "inf 400", "-inf 400", "1e20 400", "-3e9 400"}) {
        LOGFONT unscaled{};
        support.ReadFont(&unscaled, "Arial", endless, "face", "nope", "", "", "");
        EXPECT_EQ(unscaled.lfHeight, 0) << endless;  // no height rather than an undefined one
    }
    // The seventh number of the default attributes read before the loop, which used a LOGFONT of
    // its own.
    EXPECT_EQ(font.lfQuality, 5);
}

TEST_F(ControlsTest, LegacyReadersUseTheCachedReaderWhenSet) {
    const std::string ini = Write("cached.ini", "[main]\nface=" + std::string(40, 'F') + "\nattrs=9\n");
    const std::string other = Write("other.ini", "[main]\nface=Other\n");
    CQZLegacyIniFileSupport support;
    // The location names one file and the reader another, so the face that comes back tells which
    // of them was used.
    support.SetIniLocation(other.c_str(), "main");
    std::shared_ptr<CQZIniFileReader> reader = GetCachedIniFileReader(ini.c_str());
    ASSERT_NE(reader, nullptr);
    // Returns the reader that was set before, here none.
    EXPECT_EQ(support.SetIniReader(reader), nullptr);
    LOGFONT font{};
    EXPECT_EQ(support.ReadFont(&font, "Arial", "10", "face", "attrs", "", "", ""), 1);
    // The face field holds 32 characters with the terminator, so 31 of the 40 remain.
    EXPECT_EQ(std::strlen(font.lfFaceName), 31u);  // cut to the field
    // The support keeps its reader after the cache dropped it.
    ASSERT_TRUE(GetCachedIniFileReader(ini.c_str(), true) != reader);
    char out[kLegacyTextSize];
    // The support shares ownership of its reader, so reading still works with the old one.
    EXPECT_EQ(support.ReadString(out, "", "", "attrs", "", "", ""), 1);
    EXPECT_STREQ(out, "9");
    // A face cut inside a character is cut before it.
    Write("utf8.ini", "[main]\nface=" + std::string(30, 'a') + "é\n");
    // Without a reader the support goes back to the file named by its location; with the old one
    // still set, the new location would not be used.
    support.SetIniReader(nullptr);
    support.SetIniLocation((folder_ / "utf8.ini").c_str(), "main");
    support.ReadFont(&font, "Arial", "10", "face", "attrs", "", "", "");
    // 30 letters and a two-byte character make 32 bytes. Cutting at 31 would leave half of that
    // character, so it is dropped whole.
    EXPECT_EQ(std::strlen(font.lfFaceName), 30u);
}

TEST(LegacyText, CopiesAreCutAtCharacterBoundaries) {
    // Room for three bytes and the terminator.
    char out[4];
    CopyTextCut(out, sizeof out, "abé");  // 4 bytes: the é does not fit whole
    EXPECT_STREQ(out, "ab");
    // Three bytes fill the buffer exactly, and nothing is cut.
    CopyTextCut(out, sizeof out, "abc");
    EXPECT_STREQ(out, "abc");
    // A null source empties the buffer instead of leaving the earlier "abc" in it.
    CopyTextCut(out, sizeof out, nullptr);
    EXPECT_STREQ(out, "");
}

}  // namespace gui_controls_test
