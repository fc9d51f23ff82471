// The key-frame dialog's undo: undo objects as snapshots and differences,
// undo sets of all switched-on curves of an object with the dialog's state,
// and sets whose object is gone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/memory/node_list.h"
#include "engine/video/keyframes/keyframe_undo.h"
#include "engine/video/keyframes/tests/curve_test_support.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "platform/afx/archive.h"

namespace keyframe_undo_test {

using namespace vidcraft::video::keyframes;

// A curve as a plain array of pairs, with any values (no level scale).
class PairsPointer : public IKfaRubberPointer {
public:
    explicit PairsPointer(RubberPairs keys) : keys(std::move(keys)) {}
    void SetPosition(double) override {}
    double GetPosition() const override { return 0.0; }
    bool IsOnKey() override { return false; }
    int CountKeys(double, double) override { return static_cast<int>(keys.size()); }
    double GetPrevKeyPosition() override { return 0.0; }
    double GetNextKeyPosition() override { return 1.0; }
    double GetValue() override { return 0.0; }
    void SetValue(double) override {}
    void SetValueToEnd(double) override {}
    double GetValueStep() const override { return 0.0; }
    int DeleteKey() override { return 0; }
    void DeleteKeys(double, double) override {}
    double GetPositionStep() const override { return 0.0; }
    double GetDuration() const override { return 1.0; }
    void DeleteAllKeys() override { keys.clear(); }
    void GetKeys(RubberPairs& out, bool, double, double) override { out = keys; }
    void SetKeys(const RubberPairs& in, bool, double, double) override { keys = in; }
    IKfaRubberPointer* Clone() const override { return new PairsPointer(keys); }
    RubberPairs keys;
};

TEST(KeyFrameUndoObject, DifferencesTakeOnlyTheirOwnChangeBack) {
    // No change between capture and difference: all zeros, and undoing changes nothing.
    PairsPointer still({{0.0, 0.25}, {0.4, -0.5}, {1.0, 0.25}});
    CKfaRubberPointerUndoObj nothing;
    EXPECT_TRUE(nothing.IsEmpty());
    nothing.Execute(kUndoCapture, still);
    EXPECT_FALSE(nothing.IsEmpty());
    nothing.Execute(kUndoMakeDifference, still);
    for (const TRubberPair& p : nothing.Points()) EXPECT_EQ(p.value, 0.0);
    const RubberPairs before = still.keys;
    nothing.Execute(kUndoUndoDifference, still);
    RubberPairs thinnedBefore = before;
    ThinOutRubberPairs(thinnedBefore);
    EXPECT_EQ(still.keys, thinnedBefore);

    // A bump added, then the whole curve raised by 0.5: undoing the bump keeps the raise.
    PairsPointer curve({{0.0, 0.0}, {1.0, 0.0}});
    CKfaRubberPointerUndoObj bump;
    bump.Execute(kUndoCapture, curve);
    curve.keys = {{0.0, 0.0}, {0.5, 1.0}, {1.0, 0.0}};
    bump.Execute(kUndoMakeDifference, curve);
    EXPECT_EQ(bump.Points(), (RubberPairs{{0.0, 0.0}, {0.5, 1.0}, {1.0, 0.0}}));
    curve.keys = {{0.0, 0.5}, {0.5, 1.5}, {1.0, 0.5}};
    bump.Execute(kUndoUndoDifference, curve);
    EXPECT_EQ(curve.keys, (RubberPairs{{1.0, 0.5}}));
    // The difference itself is kept for another use.
    EXPECT_EQ(bump.Points().size(), 3u);

    // Restore puts the snapshot back; unknown modes do nothing.
    CKfaRubberPointerUndoObj snapshot;
    snapshot.Execute(kUndoCapture, curve);
    curve.keys = {{0.3, -1.0}};
    snapshot.Execute(0, curve);
    snapshot.Execute(5, curve);
    EXPECT_EQ(curve.keys, (RubberPairs{{0.3, -1.0}}));
    snapshot.Execute(kUndoRestore, curve);
    EXPECT_EQ(curve.keys, (RubberPairs{{1.0, 0.5}}));
}

TEST(KeyFrameUndoObject, AssignEqualsAndArchive) {
    PairsPointer curve({{0.0, 0.125}, {0.75, -0.25}});
    CKfaRubberPointerUndoObj a;
    a.Execute(kUndoCapture, curve);
    CKfaRubberPointerUndoObj b;
    EXPECT_FALSE(a.Equals(b));
    b.Assign(a);
    EXPECT_TRUE(a.Equals(b));

    CMemFile file;
    {
        CArchive out(&file, CArchive::store);
        a.Serialize(out);
        out.Close();
    }
    // a 16-bit count, two doubles per pair, then the flag
    EXPECT_EQ(file.GetLength(), 2u + 2 * 16 + 1);
    CMemFile in(file.Data().data(), static_cast<UINT>(file.GetLength()));
    CArchive load(&in, CArchive::load);
    CKfaRubberPointerUndoObj c;
    c.Serialize(load);
    EXPECT_TRUE(c.Equals(a));

    // A cut or hostile block throws before anything changes.
    const std::vector<uint8_t> huge = {0xff, 0xff, 0xff, 0xff, 0xff, 0x7f, 0, 0};
    for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>(file.Data().begin(), file.Data().begin() + 12), huge}) {
        CMemFile bad(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive archive(&bad, CArchive::load);
        CKfaRubberPointerUndoObj d;
        d.Assign(a);
        EXPECT_THROW(d.Serialize(archive), CArchiveException);
        EXPECT_TRUE(d.Equals(a));
    }
}

// The dialog's state: a number and a name.
class FakeDialog : public IKfaDialogState {
public:
    void WriteUndoState(CArchive& archive) override { archive << cursor << CString(name.c_str()); }
    void ReadUndoState(CArchive& archive) override {
        CString text;
        archive >> cursor >> text;
        name = text.GetString();
    }
    int32_t cursor = 0;
    std::string name;
};

class KeyFrameUndoSet : public curve_test::CurveFixture {
protected:
    RubberPairs KeysOf(PlayListEntry* object, int32_t id) {
        CRubberPointerOnPLE p;
        p.Attach(object, id);
        RubberPairs out;
        p.GetKeys(out);
        return out;
    }
    void SetKeysOf(PlayListEntry* object, int32_t id, const RubberPairs& keys) {
        CRubberPointerOnPLE p;
        p.Attach(object, id);
        p.SetKeys(keys);
        ORFXSetActive(object, id, true);
    }
};

TEST_F(KeyFrameUndoSet, RestoreBringsBackCurvesSwitchesAndState) {
    SetKeysOf(object_, 30, {{0.0, 0.25}, {1.0, -0.25}});
    SetKeysOf(object_, 8, {{0.5, 0.5}});
    FakeDialog dialog;
    dialog.cursor = 42;
    dialog.name = "Zoom";
    CKfaRubberPointerUndoSet set;
    set.Execute(kUndoCapture, object_, &dialog);
    EXPECT_EQ(set.EntryCount(), 2u);
    EXPECT_NE(set.Entry(30), nullptr);
    EXPECT_EQ(set.Entry(31), nullptr);
    EXPECT_EQ(set.ObjectId(), object_->ple_ID);
    EXPECT_EQ(set.LiveObject(), object_);

    // Two captures of the unchanged object and state are equal; another object's never.
    CKfaRubberPointerUndoSet same;
    same.Execute(kUndoCapture, object_, &dialog);
    EXPECT_TRUE(set.Equals(same));
    PlayListEntry* other = AddObject(3000, 3000 + curve_test::kLength, curve_test::kMediaStart);
    ASSERT_NE(other, nullptr);
    CKfaRubberPointerUndoSet elsewhere;
    elsewhere.Execute(kUndoCapture, other, &dialog);
    EXPECT_FALSE(set.Equals(elsewhere));
    CKfaRubberPointerUndoSet copy;
    copy.Assign(set);
    EXPECT_TRUE(copy.Equals(set));

    // Change everything, then restore.
    const RubberPairs zoomBefore = KeysOf(object_, 30);
    SetKeysOf(object_, 30, {{0.2, -0.75}});
    SetKeysOf(object_, 31, {{0.0, 0.125}});
    ORFXSetActive(object_, 8, false);
    dialog.cursor = 7;
    dialog.name = "Other";
    same.Execute(kUndoCapture, object_, &dialog);
    EXPECT_FALSE(set.Equals(same));

    set.Execute(kUndoRestore, nullptr, &dialog);
    EXPECT_EQ(KeysOf(object_, 30), zoomBefore);
    EXPECT_TRUE(ORFXIsActive(object_, 8));
    EXPECT_TRUE(ORFXIsActive(object_, 30));
    // A curve the set did not capture is switched off and keeps its keys.
    EXPECT_FALSE(ORFXIsActive(object_, 31));
    EXPECT_FALSE(KeysOf(object_, 31).empty());
    EXPECT_EQ(dialog.cursor, 42);
    EXPECT_EQ(dialog.name, "Zoom");
    // Unknown modes do nothing.
    SetKeysOf(object_, 31, {{0.0, 0.125}});
    set.Execute(9, nullptr, &dialog);
    EXPECT_TRUE(ORFXIsActive(object_, 31));
}

TEST_F(KeyFrameUndoSet, ASetOfAFreedObjectRestoresNothing) {
    SetKeysOf(object_, 30, {{0.0, 0.25}});
    FakeDialog dialog;
    dialog.cursor = 3;
    CKfaRubberPointerUndoSet set;
    set.Execute(kUndoCapture, object_, &dialog);

    ListRemove(&object_->ple_Node, &track_->si_PlayListEntryCount, kListLockGlobal);
    DeleteUnlinkedPlayListEntry(object_);
    object_ = nullptr;
    EXPECT_EQ(set.LiveObject(), nullptr);
    // A new object, possibly at the same address, is not the set's object.
    PlayListEntry* fresh = AddObject(1000, 1000 + curve_test::kLength, curve_test::kMediaStart);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(set.LiveObject(), nullptr);
    dialog.cursor = 9;
    set.Execute(kUndoRestore, nullptr, &dialog);
    EXPECT_FALSE(ORFXIsActive(fresh, 30));
    EXPECT_EQ(dialog.cursor, 9);
    // Given an object explicitly, the set restores onto it.
    set.Execute(kUndoRestore, fresh, &dialog);
    EXPECT_TRUE(ORFXIsActive(fresh, 30));
    EXPECT_EQ(dialog.cursor, 3);
}

}  // namespace keyframe_undo_test
