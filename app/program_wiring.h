#pragma once
// What the program's start-up installed, each with the step that undoes it: the
// libraries' indexes of seams, the parts it made and the links between them.
// Tear-down undoes them in exactly the reverse order of their installing, so the
// order of shut-down is the order of start-up read backwards.

#include <functional>
#include <utility>
#include <vector>

namespace vidcraft {

class ProgramWiring {
public:
    ProgramWiring() = default;
    ProgramWiring(const ProgramWiring&) = delete;
    ProgramWiring& operator=(const ProgramWiring&) = delete;

    // Installs a library's index of seams now; tear-down installs an empty record
    // (the head-less defaults) again.
    template <class Record>
    void Install(const Record& record, void (*install)(const Record&)) {
        install(record);
        undo_.emplace_back([install] { install(Record{}); });
    }
    // Runs `start` now and `stop` at tear-down.
    void Step(const std::function<void()>& start, std::function<void()> stop) {
        start();
        undo_.push_back(std::move(stop));
    }
    // Runs `stop` at tear-down, for what needs no start of its own (or made
    // itself when used).
    void AtTearDown(std::function<void()> stop) { undo_.push_back(std::move(stop)); }

    // Undoes everything installed, the last first, and forgets it.
    void TearDown() {
        while (!undo_.empty()) {
            std::function<void()> stop = std::move(undo_.back());
            undo_.pop_back();
            if (stop) stop();
        }
    }
    bool Empty() const { return undo_.empty(); }

private:
    std::vector<std::function<void()>> undo_;
};

}  // namespace vidcraft
