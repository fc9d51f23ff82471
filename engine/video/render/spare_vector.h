#pragma once
// A vector the thread lends out again and again, so that a step that fills
// one each time (a run's positions and ring, a preview tick's frames)
// allocates only until the capacity suffices. A lease takes the thread's
// spare of its kind (`Tag` tells two kinds of one element type apart); a
// lease of the same kind taken meanwhile finds none and starts empty. The
// end of the lease gives the vector back emptied, with its capacity, to the
// thread that ends it.

#include <vector>

template <class T, class Tag = void>
class SpareVector {
public:
    SpareVector() { items_.swap(Spare()); }
    ~SpareVector() {
        items_.clear();
        if (items_.capacity() > Spare().capacity()) items_.swap(Spare());
    }
    SpareVector(const SpareVector&) = delete;
    SpareVector& operator=(const SpareVector&) = delete;

    std::vector<T>& operator*() { return items_; }
    const std::vector<T>& operator*() const { return items_; }
    std::vector<T>* operator->() { return &items_; }
    const std::vector<T>* operator->() const { return &items_; }

private:
    static std::vector<T>& Spare() {
        thread_local std::vector<T> spare;
        return spare;
    }
    std::vector<T> items_;
};
