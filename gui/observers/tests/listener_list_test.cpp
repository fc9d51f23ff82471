/*
 * Exercises listener lists through a small concrete list whose listeners write each call to a
 * shared log. Comparing the whole log checks who was called, in what order, and who was skipped.
 * Hooks run inside the callbacks let a test raise events or change the list in the middle of a
 * walk. The cases cover masks, nested notifications, changes during a walk, combined answers,
 * copying, and the property change list.
 */
#include "gui/observers/listener_list.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace listener_list_test {

// A list with three events, as every concrete list of the library is built.
class SampleListener : public virtual CQZ_Listener {
public:
    virtual void OnA(CQZ_Sender* sender) = 0;
    virtual void OnB(CQZ_Sender* sender) = 0;
    virtual bool Agree() { return true; }
    virtual std::string Text() { return {}; }
};

// AllAgree, FirstTrue and AnyTrue put the same question under one event bit, so their results
// differ only by how each helper combines the answers and when it stops. The event values are
// separate bits because they serve both as listener masks and as flags in notifying_.
class SampleListenerAccu : public CQZ_TypedListenerAccu<SampleListener> {
public:
    static constexpr uint32_t kA = 0x1;
    static constexpr uint32_t kB = 0x4;
    static constexpr uint32_t kAgree = 0x8;
    static constexpr uint32_t kText = 0x10;

    void NotifyA(CQZ_Sender* s) { NotifyEach(kA, [&](SampleListener& l) { l.OnA(s); }); }
    void NotifyB(CQZ_Sender* s) { NotifyEach(kB, [&](SampleListener& l) { l.OnB(s); }); }
    bool AllAgree() { return NotifyAllAgree(kAgree, [](SampleListener& l) { return l.Agree(); }); }
    bool FirstTrue() { return NotifyFirstTrue(kAgree, [](SampleListener& l) { return l.Agree(); }); }
    bool AnyTrue() { return NotifyAnyTrue(kAgree, [](SampleListener& l) { return l.Agree(); }); }
    std::string FirstText() { return NotifyFirstText(kText, [](SampleListener& l) { return l.Text(); }); }
    uint32_t Notifying() const { return notifying_; }
};

// Each callback logs before it runs its hook, so whatever the hook triggers appears after the
// callback's own entry. The log is borrowed and must outlive the recorder's calls.
class Recorder : public SampleListener {
public:
    Recorder(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    void OnA(CQZ_Sender* s) override
    {
        log_->push_back(name_ + ":A" + (s != nullptr ? std::to_string(s->id) : ""));
        // Calling an empty std::function throws, so a recorder without a hook skips it.
        if (onA) onA();
    }
    void OnB(CQZ_Sender*) override
    {
        log_->push_back(name_ + ":B");
        if (onB) onB();
    }
    bool Agree() override
    {
        log_->push_back(name_ + ":?");
        return answer;
    }
    std::string Text() override
    {
        log_->push_back(name_ + ":text");
        return text;
    }
    std::function<void()> onA, onB;
    bool answer = true;
    // Left empty, this counts as no answer and FirstText moves on to the next listener.
    std::string text;

private:
    std::string name_;
    std::vector<std::string>* log_;
};

// Can be registered like any other listener, but the cast to SampleListener gives null, so the
// walk passes over it.
class Unrelated : public CQZ_Listener {};

using Log = std::vector<std::string>;

TEST(ListenerList, RegistersOnceAndDeliversByMask)
{
    SampleListenerAccu list;
    Log log;
    Recorder all("all", &log), onlyB("onlyB", &log), none("none", &log);
    Unrelated other;
    CQZ_Sender sender(&list, 7);

    list.NotifyA(&sender);
    EXPECT_EQ(list.Notifying(), 0u);  // an empty list touches nothing
    list.AddListener(&all);
    list.AddListener(&all);  // once only
    list.AddListenerForEvents(&onlyB, SampleListenerAccu::kB);
    list.AddListener(&other);  // another interface: skipped
    list.AddListener(nullptr);
    list.AddListenerForEvents(nullptr, 0x4);
    // 0x100 shares no bit with kA or kB, so this listener is registered yet hears neither event;
    // only a mask of 0 means every event.
    list.AddListenerForEvents(&none, 0x100);
    EXPECT_EQ(list.GetListenerEventMask(nullptr), 0u);

    list.NotifyA(&sender);
    list.NotifyB(&sender);
    // For event A, onlyB is skipped because 0x4 & 0x1 is 0; for event B both are called, in
    // registration order.
    EXPECT_EQ(log, (Log{"all:A7", "all:B", "onlyB:B"}));

    // Masks stay recorded after removal: adding again brings the mask back;
    // subscribing with mask 0 resets it to every event.
    log.clear();
    list.RemoveListener(&onlyB);
    EXPECT_EQ(list.GetListenerEventMask(&onlyB), SampleListenerAccu::kB);
    list.AddListener(&onlyB);
    list.NotifyA(&sender);
    EXPECT_EQ(log, (Log{"all:A7"}));
    // A record exists by now, so 0 overwrites 0x4 instead of being ignored, and the node already
    // in the list is updated in place.
    list.AddListenerForEvents(&onlyB, 0);
    log.clear();
    list.NotifyA(&sender);
    EXPECT_EQ(log, (Log{"all:A7", "onlyB:A7"}));

    // A mask of 0 for a listener without a recorded mask records nothing.
    list.SetListenerEventMask(&all, 0);
    EXPECT_EQ(list.GetListenerEventMask(&all), 0u);
}

TEST(ListenerList, DropsTheSameEventRaisedInsideItsListeners)
{
    SampleListenerAccu list;
    Log log;
    Recorder first("first", &log), second("second", &log);
    list.AddListener(&first);
    list.AddListener(&second);
    // While A is being notified notifying_ is 0x1, so the inner A returns at once. The inner B
    // sets 0x4 as well and completes its own walk over both listeners before the outer walk
    // reaches second, which is why second:A comes last.
    first.onA = [&] {
        list.NotifyA(nullptr);  // dropped
        list.NotifyB(nullptr);  // delivered
    };
    list.NotifyA(nullptr);
    EXPECT_EQ(log, (Log{"first:A", "first:B", "second:B", "second:A"}));
    EXPECT_EQ(list.Notifying(), 0u);
}

TEST(ListenerList, ChangesDuringAWalkKeepItValid)
{
    SampleListenerAccu list;
    Log log;
    Recorder a("a", &log), b("b", &log), c("c", &log), late("late", &log);
    list.AddListener(&a);
    list.AddListener(&b);
    list.AddListener(&c);

    // Removing a later listener, adding one: the removed one is not called,
    // the added one is (it stands at the end, ahead of the walk).
    a.onA = [&] {
        // The walk goes over a snapshot that still contains b; the raised removal count makes it
        // look b up again in the list and skip it.
        list.RemoveListener(&b);
        // late gets serial 4 while the snapshot ends at 3, so the walk takes another snapshot of
        // the newer nodes and calls it.
        list.AddListener(&late);
    };
    list.NotifyA(nullptr);
    EXPECT_EQ(log, (Log{"a:A", "c:A", "late:A"}));

    // A listener removing itself, then one emptying the list.
    log.clear();
    a.onA = [&] { list.RemoveListener(&a); };
    // The list now holds a, c and late. Once c empties it, late is still in the snapshot but no
    // longer registered, so it is not called.
    c.onA = [&] { list.RemoveAll(); };
    list.NotifyA(nullptr);
    EXPECT_EQ(log, (Log{"a:A", "c:A"}));
    EXPECT_TRUE(list.IsEmpty());
}

TEST(ListenerList, CombinesAnswers)
{
    SampleListenerAccu list;
    Log log;
    // With no listeners each helper returns its starting value: true for agreement, false for a
    // first true answer, and an empty text.
    EXPECT_TRUE(list.AllAgree());  // nobody asked
    EXPECT_FALSE(list.FirstTrue());
    EXPECT_EQ(list.FirstText(), "");
    Recorder yes1("yes1", &log), no("no", &log), yes2("yes2", &log);
    no.answer = false;
    for (Recorder* r : {&yes1, &no, &yes2}) {
        list.AddListener(r);
    }
    EXPECT_FALSE(list.AllAgree());
    EXPECT_EQ(log, (Log{"yes1:?", "no:?"}));  // nobody asked after the first no
    log.clear();
    EXPECT_TRUE(list.FirstTrue());
    EXPECT_EQ(log, (Log{"yes1:?"}));
    log.clear();
    // The false from no does not undo the earlier true, and yes2 is still asked although the
    // result is already settled.
    EXPECT_TRUE(list.AnyTrue());
    EXPECT_EQ(log, (Log{"yes1:?", "no:?", "yes2:?"}));
    log.clear();
    no.text = "from no";
    yes2.text = "from yes2";
    // yes1 is asked first but gives an empty text, so the walk goes on to no and ends before yes2.
    EXPECT_EQ(list.FirstText(), "from no");
    EXPECT_EQ(log, (Log{"yes1:text", "no:text"}));
}

TEST(ListenerList, CopiesAnotherListInItsOrder)
{
    SampleListenerAccu five, three;
    Log log;
    std::vector<Recorder> r;
    r.reserve(8);
    for (int i = 0; i < 8; ++i) {
        r.emplace_back(std::to_string(i), &log);
    }
    for (int i = 0; i < 5; ++i) {
        five.AddListener(&r[static_cast<size_t>(i)]);
    }
    // Registering 7, 6, 5 makes the list order differ from the index order, so the copy is shown
    // to follow registration.
    for (int i = 7; i >= 5; --i) {
        three.AddListener(&r[static_cast<size_t>(i)]);
    }
    // Copying a list onto itself must return early; otherwise clearing the target would also empty
    // the source before it was read.
    five.CopyFrom(five);
    five.NotifyA(nullptr);
    EXPECT_EQ(log, (Log{"0:A", "1:A", "2:A", "3:A", "4:A"}));
    log.clear();
    // The five earlier registrations are replaced, not extended, so 0 to 4 are no longer called.
    five.CopyFrom(three);
    five.NotifyA(nullptr);
    EXPECT_EQ(log, (Log{"7:A", "6:A", "5:A"}));
}

TEST(ListenerList, PropertyChangesReachTheirListeners)
{
    struct Watcher : CQZPropertyChangedListener {
        void OnPropertyChanged(CQZ_Sender* sender, int32_t event) override
        {
            // Copies the id out, since the sender is only valid for the duration of the call.
            seen.emplace_back(sender->id, event);
        }
        std::vector<std::pair<int32_t, int32_t>> seen;
    };
    CQZPropertyChangedListenerAccu list;
    Watcher w;
    list.AddListenerForEvents(&w, CQZPropertyChangedListenerAccu::kPropertyChanged);
    CQZ_Sender sender(&list, 3);
    // 6 and 13 are passed through as plain arguments and are not tested against the mask; both
    // calls use the kPropertyChanged bit, which is cleared after the first and so lets the second
    // through.
    list.NotifyPropertyChanged(&sender, 6);
    list.NotifyPropertyChanged(&sender, 13);
    EXPECT_EQ(w.seen, (std::vector<std::pair<int32_t, int32_t>>{{3, 6}, {3, 13}}));
}

}  // namespace listener_list_test
