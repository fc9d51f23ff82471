#include "gui/observers/property.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/memory/smart_pointer.h"

namespace property_test {

// An owner with a clamping setter, a read-only value and a compound value,
// as controls carry them.
class Owner {
public:
    explicit Owner(std::vector<std::string>* log) : level(&self_, &Owner::GetLevel, &Owner::SetLevel),
          count(&self_, &Owner::GetCount), place(&self_, &Owner::GetPlace, &Owner::SetPlace)
    {
        self_ = this;  // at the end of the constructor, as the owners do
        (void)log;
    }
    int GetLevel() const { return level_; }
    void SetLevel(int value) { level_ = std::clamp(value, 0, 255); }
    int GetCount() const { return 42; }
    CQZRect<int> GetPlace() const { return place_; }
    void SetPlace(int l, int t, int r, int b) { place_ = CQZRect<int>{l, t, r, b}; }

private:
    Owner* self_ = nullptr;
    int level_ = 0;
    CQZRect<int> place_;

public:
    // Declared after the cell they share; destroyed in reverse order.
    conceptual::Property<Owner, int, conceptual::kReadWrite> level;
    conceptual::Property<Owner, int, conceptual::kReadOnly> count;
    conceptual::Property<Owner, CQZRect<int>, conceptual::kReadWrite> place;
};

class Observer : public IPropertyListener {
public:
    Observer(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    void OnPropertyDestroyed() override
    {
        log_->push_back(name_);
        if (onDestroyed) onDestroyed();
    }
    std::function<void()> onDestroyed;

private:
    std::string name_;
    std::vector<std::string>* log_;
};

TEST(Property, ForwardsToTheOwnersGetterAndSetter)
{
    std::vector<std::string> log;
    Owner owner(&log);
    EXPECT_EQ(owner.level.Set(300), 300);  // the value passed in …
    EXPECT_EQ(owner.level.Get(), 255);     // … while the owner stored what it allows
    EXPECT_EQ(owner.count.Set(7), 7);      // read-only: nothing happens
    EXPECT_EQ(owner.count.Get(), 42);
    owner.place.Set(CQZRect<int>{1, 2, 3, 4});
    EXPECT_EQ(owner.place.Get(), (CQZRect<int>{1, 2, 3, 4}));
}

TEST(Property, TellsEveryObserverWhenTheOwnerGoes)
{
    std::vector<std::string> log;
    Observer level("level", &log), count("count", &log), place("place", &log);
    {
        Owner owner(&log);
        owner.level.AddListener(&level);
        owner.count.AddListener(&count);
        owner.place.AddListener(&place);
        owner.place.AddListener(&place);  // one registration: told once
        // An observer may drop itself from the list while it is told.
        level.onDestroyed = [&owner, &level] { owner.level.RemoveListener(&level); };
        log.push_back("before");
    }
    // Properties go in reverse order of their declaration.
    EXPECT_EQ(log, (std::vector<std::string>{"before", "place", "count", "level"}));
}

TEST(SmartPointer, SharesOneObjectByCount)
{
    struct Tracked {
        explicit Tracked(int* alive) : alive(alive) { ++*alive; }
        ~Tracked() { --*alive; }
        int* alive;
    };
    int alive = 0;
    {
        SmartPointer<Tracked> first(new Tracked(&alive));
        SmartPointer<Tracked> second(first);
        SmartPointer<Tracked> third;
        third = first;
        EXPECT_EQ(first.use_count(), 3);
        third = third;  // itself: unchanged
        EXPECT_EQ(third.use_count(), 3);
        first.reset();
        third.reset();
        EXPECT_EQ(alive, 1);  // one pointer left
        EXPECT_EQ(second.use_count(), 1);
    }
    EXPECT_EQ(alive, 0);  // the last release deleted it

    SmartPointer<Tracked> empty(nullptr);
    SmartPointer<Tracked> copy(empty);
    EXPECT_EQ(copy.use_count(), 0);  // no count for a null object
    EXPECT_FALSE(copy);
}

}  // namespace property_test
