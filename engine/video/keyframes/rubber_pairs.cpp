// Operations on key pair arrays.

#include "engine/video/keyframes/rubber_pairs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vidcraft::video::keyframes {

namespace {

constexpr double kValueTolerance = 1.0 / 65536.0;

double ValueAt(const TRubberPair& a, const TRubberPair& b, double x) {
    return InterpolateLinear(a.position, a.value, b.position, b.value, x);
}

}  // namespace

bool IsNearlyEqual(double a, double b) { return std::fabs(a - b) < 1e-12; }

double InterpolateLinear(double x1, double y1, double x2, double y2, double x) {
    if (x2 - x1 == 0.0) return (y1 + y2) / 2.0;
    const double s = (y2 - y1) / (x2 - x1);
    return y1 - x1 * s + s * x;
}

void AlignRubberPairs(RubberPairs& a, RubberPairs& b) {
    // A merge by position: at each step either both arrays have a key at one
    // place, or the one whose key lies further on gets a key at the other's
    // place, with the value of its own curve there (the line between its keys
    // around it, held flat past its ends, 0.0 when it has none). The steps are
    // decided front to back, then both arrays are filled in place back to
    // front, so no array is copied.
    enum Step : uint8_t { kBoth, kOnlyA, kOnlyB };
    std::vector<uint8_t> steps;
    steps.reserve(std::max(a.size(), b.size()) + std::min(a.size(), b.size()) / 4);
    for (size_t ia = 0, ib = 0; ia < a.size() || ib < b.size();) {
        if (ia >= a.size()) {
            steps.push_back(kOnlyB);
            ++ib;
        } else if (ib >= b.size()) {
            steps.push_back(kOnlyA);
            ++ia;
        } else if (IsNearlyEqual(a[ia].position, b[ib].position)) {
            steps.push_back(kBoth);
            ++ia;
            ++ib;
        } else if (b[ib].position <= a[ia].position) {
            steps.push_back(kOnlyB);
            ++ib;
        } else {
            steps.push_back(kOnlyA);
            ++ia;
        }
    }
    // The own curve's value at x: `size` keys of its own (the first ones of
    // the array, not yet overwritten), `next` the index of its key after x.
    auto own = [](const RubberPairs& p, size_t size, size_t next, double x) {
        if (size == 0) return 0.0;
        if (next >= size) return p[size - 1].value;
        if (next == 0) return p[0].value;
        return ValueAt(p[next - 1], p[next], x);
    };
    const size_t sizeA = a.size();
    const size_t sizeB = b.size();
    size_t ia = sizeA;
    size_t ib = sizeB;
    a.resize(steps.size());
    b.resize(steps.size());
    for (size_t w = steps.size(); w-- > 0;) {
        switch (steps[w]) {
        case kBoth:
            a[w] = a[--ia];
            b[w] = b[--ib];
            break;
        case kOnlyA: {
            const TRubberPair k = a[--ia];
            b[w] = {k.position, own(b, sizeB, ib, k.position)};
            a[w] = k;
            break;
        }
        case kOnlyB: {
            const TRubberPair k = b[--ib];
            a[w] = {k.position, own(a, sizeA, ia, k.position)};
            b[w] = k;
            break;
        }
        }
    }
}

void ThinOutRubberPairs(RubberPairs& pairs) {
    const size_t n = pairs.size();
    if (n >= 3) {
        // Compacted in place: pairs[0 .. kept) are the keys kept so far, the
        // last of them the neighbour before the key under test.
        size_t kept = 1;
        for (size_t k = 1; k + 1 < n; ++k) {
            const TRubberPair& before = pairs[kept - 1];
            const TRubberPair& after = pairs[k + 1];
            const double d = after.position - before.position;
            double t = kValueTolerance;
            if (d < 0.01) t = std::min(0.001, kValueTolerance / std::max(1e-10, 100.0 * std::fabs(d)));
            if (std::fabs(pairs[k].value - ValueAt(before, after, pairs[k].position)) < t) continue;
            pairs[kept++] = pairs[k];
        }
        pairs[kept++] = pairs[n - 1];
        pairs.resize(kept);
    }
    size_t first = 0;
    while (pairs.size() - first > 1 && std::fabs(pairs[first].value - pairs[first + 1].value) < kValueTolerance)
        ++first;
    pairs.erase(pairs.begin(), pairs.begin() + static_cast<std::ptrdiff_t>(first));
    while (pairs.size() > 1 && std::fabs(pairs[pairs.size() - 1].value - pairs[pairs.size() - 2].value) < kValueTolerance)
        pairs.pop_back();
}

void SmoothRubberPairs(RubberPairs& pairs, double from, double to, double amount, double seconds) {
    amount = std::max(amount, 0.0);
    if (!(seconds > 0.0) || std::fabs(amount) < 1e-6) return;
    size_t f = pairs.size();
    size_t last = pairs.size();
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (f == pairs.size() && pairs[i].position >= from) f = i;
        if (pairs[i].position >= from && pairs[i].position <= to) last = i;
    }
    if (f == pairs.size() || last == pairs.size()) return;
    const double timeConstant = std::log(1.0 + amount);
    for (size_t k = f + 1; k <= last; ++k) {
        const double delta = pairs[k].position - pairs[k - 1].position;
        const double w =
            std::fabs(delta) < 1e-6 ? 1.0 : std::clamp(seconds * delta * 2.2 / timeConstant, 0.0, 1.0);
        pairs[k].value = (1.0 - w) * pairs[k - 1].value + w * pairs[k].value;
    }
}

}  // namespace vidcraft::video::keyframes
