// The button listener list: masks, the answer combinations and the one busy
// flag that drops events caused while another is being sent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/controls/base/uni_button_listener.h"

namespace uni_button_listener_test {

using Log = std::vector<std::string>;

// Each handler writes the listener's name and the event into a log shared by the test's recorders,
// so one comparison checks who was called, for what and in which order. The tests register
// recorders with event masks, send events through the list and compare the log and the combined
// answers. With nested set, the click handler sends further events into the same list while it is
// still busy.
class Recorder : public CQZ_UniButtonListener {
public:
    Recorder(Log* log, std::string name) : log_(log), name_(std::move(name)) {}
    // The comma operator logs first and then returns the answer, so a call is recorded whichever
    // answer is set.
    bool OnUniButtonKey(CQZ_Sender*, const MSG*) override { return Say("key"), consume; }
    void OnUniButtonMouseMove(CQZ_Sender*, POINT*) override { Say("move"); }
    void OnUniButtonMouseEnter(CQZ_Sender*, POINT*, UINT) override { Say("enter"); }
    void OnUniButtonMouseLeave(CQZ_Sender*) override { Say("leave"); }
    void OnUniButtonDown(CQZ_Sender*, UINT, POINT*) override { Say("down"); }
    bool OnUniButtonQueryDown(CQZ_Sender*, UINT, POINT*) override { return Say("query"), allow; }
    void OnUniButtonUp(CQZ_Sender*, UINT, POINT*) override { Say("up"); }
    void OnUniButtonClicked(CQZ_Sender* sender, UINT flags, POINT* point) override {
        // The point is read without a check, so a click sent to a recorder must carry one.
        Say("clicked " + std::to_string(sender->id) + " " + std::to_string(flags) + " " + std::to_string(point->x));
        if (nested != nullptr) {
            nested->NotifySetFocus(sender, nullptr);  // caused while busy: dropped
            EXPECT_TRUE(nested->IsBusy());
            // While busy the list answers as if it had no listeners: a press may go ahead and a
            // key is not handled.
            EXPECT_TRUE(nested->NotifyQueryDown(sender, 0, point));
            EXPECT_FALSE(nested->NotifyKey(sender, nullptr));
        }
    }
    void OnUniButtonDoubleClick(CQZ_Sender*, UINT, POINT*) override { Say("double"); }
    void OnUniButtonRightDown(CQZ_Sender*, UINT, POINT*) override { Say("right down"); }
    void OnUniButtonRightUp(CQZ_Sender*, UINT, POINT*) override { Say("right up"); }
    void OnUniButtonBackgroundDrawn(CQZ_Sender*, CDC*, const RECT*) override { Say("background"); }
    void OnUniButtonSetFocus(CQZ_Sender*, CWnd*) override { Say("focus"); }
    void OnUniButtonKillFocus(CQZ_Sender*, CWnd*) override { Say("unfocus"); }
    bool OnUniButtonMoved(CQZ_Sender*, int, int) override { return Say("moved"), consume; }

    // The answer to keys and moves; allow below is the answer to press queries.
    bool consume = false;
    bool allow = true;
    // The list to send into from the click handler; null leaves the handler with logging only.
    CQZ_UniButtonListenerAccu* nested = nullptr;

private:
    void Say(const std::string& what) { log_->push_back(name_ + " " + what); }
    Log* log_;
    std::string name_;
};

// Registered on the list without being a button listener.
class Stranger : public CQZ_Listener {};

// Sends every event once.
void SendAll(CQZ_UniButtonListenerAccu& list) {
    // The id 7 comes back in the logged click, which shows that the sender is passed through.
    CQZ_Sender sender(&list, 7);
    POINT p{3, 4};
    MSG m{};
    RECT r{};
    list.NotifyKey(&sender, &m);
    list.NotifyDown(&sender, 1, &p);
    list.NotifyUp(&sender, 1, &p);
    list.NotifyDoubleClick(&sender, 1, &p);
    list.NotifyMoved(&sender, 1, 2);
    list.NotifyRightDown(&sender, 2, &p);
    list.NotifyRightUp(&sender, 2, &p);
    list.NotifyClicked(&sender, 1, &p);
    list.NotifyBackgroundDrawn(&sender, nullptr, &r);
    list.NotifyMouseMove(&sender, &p);
    list.NotifyMouseEnter(&sender, &p, 0);
    list.NotifyMouseLeave(&sender);
    list.NotifyQueryDown(&sender, 1, &p);
    list.NotifySetFocus(&sender, nullptr);
    list.NotifyKillFocus(&sender, nullptr);
}

TEST(UniButtonListener, MasksSelectTheEventsAndStrangersAreSkipped) {
    Log log;
    Recorder clicksOnly(&log, "c"), everything(&log, "e");
    Stranger stranger;
    CQZ_UniButtonListenerAccu list;
    // A mask of 0 asks for every event, so only its type keeps the stranger from being called.
    list.AddListenerForEvents(&stranger, 0);
    list.AddListenerForEvents(&clicksOnly, CQZ_UniButtonListenerAccu::kClicked);
    list.AddListenerForEvents(&everything, 0);
    SendAll(list);
    // Fifteen events give sixteen entries, since both recorders hear the click, in the order they
    // were added.
    EXPECT_EQ(log, (Log{"e key", "e down", "e up", "e double", "e moved", "e right down", "e right up",
                        "c clicked 7 1 3", "e clicked 7 1 3", "e background", "e move", "e enter", "e leave",
                        "e query", "e focus", "e unfocus"}));
    // A mask of two bits hears both events and nothing else.
    log.clear();
    // The recorder is taken off before it is added again, so its old mask of 0 no longer applies.
    list.RemoveListenerIfSet(&everything);
    list.RemoveListenerIfSet(&clicksOnly);
    list.AddListenerForEvents(&everything, CQZ_UniButtonListenerAccu::kRightUp | CQZ_UniButtonListenerAccu::kMouseEnter);
    SendAll(list);
    // The order is that of sending, not of the bits in the mask: SendAll sends the right button's
    // release before the mouse enters.
    EXPECT_EQ(log, (Log{"e right up", "e enter"}));
}

TEST(UniButtonListener, AnswersCombinePerEvent) {
    Log log;
    Recorder first(&log, "1"), second(&log, "2");
    CQZ_UniButtonListenerAccu list;
    CQZ_Sender sender(&list, 7);
    POINT p{0, 0};
    // Without listeners: presses go ahead, keys and moves are not handled.
    EXPECT_TRUE(list.NotifyQueryDown(&sender, 0, &p));
    EXPECT_FALSE(list.NotifyKey(&sender, nullptr));
    EXPECT_FALSE(list.NotifyMoved(&sender, 0, 0));
    list.AddListenerForEvents(&first, 0);
    list.AddListenerForEvents(&second, 0);

    // Keys and moves are handled if one listener says so, while a press needs every listener's
    // consent. With false then true, the key is handled, but the query ends at the first listener
    // and the second is not asked.
    const struct {
        bool firstAnswer, secondAnswer;
        bool anyTrue, allAgree;
        Log queryAsked;
    } cases[] = {
        {false, false, false, false, {"1 query"}},
        {true, false, true, false, {"1 query", "2 query"}},
        {false, true, true, false, {"1 query"}},
        {true, true, true, true, {"1 query", "2 query"}},
    };
    for (const auto& c : cases) {
        // One value sets both answers, so the same row serves keys, moves and queries.
        first.consume = first.allow = c.firstAnswer;
        second.consume = second.allow = c.secondAnswer;
        log.clear();
        EXPECT_EQ(list.NotifyKey(&sender, nullptr), c.anyTrue);
        EXPECT_EQ(log, (Log{"1 key", "2 key"}));  // every listener hears the key
        EXPECT_EQ(list.NotifyMoved(&sender, 1, 1), c.anyTrue);
        // NotifyMoved has logged two entries of its own, which must go before the query's are
        // compared.
        log.clear();
        EXPECT_EQ(list.NotifyQueryDown(&sender, 0, &p), c.allAgree);
        EXPECT_EQ(log, c.queryAsked);  // asked only while the answer is yes
    }
}

TEST(UniButtonListener, AnEventCausedInsideAHandlerIsDropped) {
    Log log;
    Recorder listener(&log, "l");
    CQZ_UniButtonListenerAccu list;
    // The list is handed to its own listener, so the click below sends three more events from
    // inside the handler.
    listener.nested = &list;
    list.AddListenerForEvents(&listener, 0);
    CQZ_Sender sender(&list, 3);
    POINT p{9, 9};
    list.NotifyClicked(&sender, 0, &p);
    // The focus, query and key sent by the handler leave no entry; only the click itself is
    // logged.
    EXPECT_EQ(log, (Log{"l clicked 3 0 9"}));
    EXPECT_FALSE(list.IsBusy());
    list.NotifySetFocus(&sender, nullptr);  // after the handler, events flow again
    EXPECT_EQ(log.back(), "l focus");
}

}  // namespace uni_button_listener_test
