#pragma once
// A set of 128 effect flags, one per flag number 0..127 (effect ids 0..118 are
// used directly as flag numbers; the upper flags are spare). A plain value
// type: four 32-bit words, flag n is bit (n % 32) of word (n / 32).

#include <cstdint>

class CEffFlags {
public:
    constexpr CEffFlags() : m_Words{0, 0, 0, 0} {}
    constexpr CEffFlags(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) : m_Words{w0, w1, w2, w3} {}

    // All words 0, then word[index] = value; any other index gives the empty
    // set and logs the bounds message.
    static CEffFlags FromWord(uint32_t value, int32_t index);
    // Only flag n; n < 0 gives the empty set silently, n >= 128 logs the bounds message.
    static CEffFlags FromFlagNumber(int32_t n);

    // Word 0..3; any other index logs the bounds message and gives 0.
    uint32_t GetDWord(int32_t index) const;

    constexpr CEffFlags Intersection(const CEffFlags& o) const {
        return {m_Words[0] & o.m_Words[0], m_Words[1] & o.m_Words[1], m_Words[2] & o.m_Words[2],
                m_Words[3] & o.m_Words[3]};
    }
    constexpr CEffFlags Union(const CEffFlags& o) const {
        return {m_Words[0] | o.m_Words[0], m_Words[1] | o.m_Words[1], m_Words[2] | o.m_Words[2],
                m_Words[3] | o.m_Words[3]};
    }
    constexpr CEffFlags Complement() const { return {~m_Words[0], ~m_Words[1], ~m_Words[2], ~m_Words[3]}; }
    constexpr CEffFlags& IntersectWith(const CEffFlags& o) { return *this = Intersection(o); }
    constexpr CEffFlags& UniteWith(const CEffFlags& o) { return *this = Union(o); }
    constexpr CEffFlags& Include(const CEffFlags& o) { return UniteWith(o); }
    constexpr CEffFlags& Exclude(const CEffFlags& o) { return IntersectWith(o.Complement()); }

    constexpr bool Equals(const CEffFlags& o) const {
        return m_Words[0] == o.m_Words[0] && m_Words[1] == o.m_Words[1] && m_Words[2] == o.m_Words[2] &&
               m_Words[3] == o.m_Words[3];
    }
    constexpr bool IsAnySet() const { return (m_Words[0] | m_Words[1] | m_Words[2] | m_Words[3]) != 0; }
    constexpr bool Intersects(const CEffFlags& o) const { return Intersection(o).IsAnySet(); }

private:
    uint32_t m_Words[4];
};

static_assert(sizeof(CEffFlags) == 16);

// The program-wide empty set.
inline constexpr CEffFlags kEmptyEffFlags{};
