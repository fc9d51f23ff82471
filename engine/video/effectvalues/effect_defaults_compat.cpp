/*
 * Answers which default value an effect had in older projects, from a fixed table of rows. A
 * lookup walks the table by effect number and returns the value of the first row that fits; if
 * there is none, it writes a warning to the trace and gives back the caller's fallback. The table
 * is constant once set up, so the trace sink is the only state that changes, and
 * SetCompatTraceSink should be called before the lookups whose warnings are wanted.
 */
#include "engine/video/effectvalues/effect_defaults_compat.h"

#include <cstdarg>
#include <iterator>

#include "core/text/round_to_int.h"
#include "engine/video/frames/trace_sink.h"
#include "model/records/effect_parameter_table.h"

namespace bwds_compat {

namespace {

TraceSink g_trace;

// The arguments pass through unconverted, so their types must match the format exactly.
void Trace(const char* format, ...) {
    va_list args;
    va_start(args, format);
    g_trace.Print(format, args);
    va_end(args);
}

// The unity level of the old scale: RoundToInt(-26214.5) to the nearest.
const int32_t kUnity = RoundToInt(-26214.5, kRoundNearest);

// kUnity has to stay defined above the table, because rows 8, 9 and 10 copy it while the table is
// filled. Row order matters too: effect 36 occurs twice, and the lookup stops at the first, with
// -32768.
const SfxInfoRow kRows[] = {
    {-1, 200, 1807, 0},  {-1, 201, 1808, 0},  {-1, 204, 1842, 0},  {-1, 202, 1809, 0},  {-1, 205, 1856, 0},
    {-1, 206, 1863, 0},  {-1, 207, 1883, 0},  {200, 6, 1817, 0},   {200, 7, 1818, 0},   {200, 8, 1819, kUnity},
    {200, 9, 1820, kUnity}, {200, 10, 1821, kUnity}, {200, 11, 1826, 0}, {200, 86, -1, -32768}, {200, 87, -1, -32768},
    {200, 88, -1, -32768}, {200, 89, -1, -32768}, {201, 12, 1822, 0}, {201, 13, 1823, 0}, {201, 14, 1824, 0},
    {201, 15, 1825, 0},  {201, 65, 1869, 0},  {201, 66, 1870, 0},  {201, 67, 1871, 0},  {201, 47, 1840, -32768},
    {201, 76, 1989, 0},  {201, 79, 3309, 0},  {201, 85, 3556, 0},  {204, 29, 1843, -32768}, {204, 36, 1844, -32768},
    {204, 31, 1845, -32768}, {204, 32, 1846, -32768}, {204, 33, 1847, -32768}, {204, 34, 1848, -32768},
    {204, 35, 1849, -32768}, {204, 36, 1850, 0}, {204, 37, 1851, 0}, {204, 38, 1852, 0}, {204, 39, 1853, 0},
    {204, 40, 1854, 0},  {204, 41, 1855, 0},  {204, 62, 1890, -32768}, {202, 16, 1827, 0}, {202, 17, 1828, 0},
    {202, 18, 1829, 0},  {202, 19, 1832, 0},  {202, 20, 1830, 0},  {202, 21, 1834, 0},  {202, 22, 1831, 0},
    {202, 59, 1867, 0},  {202, 24, 1835, 0},  {202, 26, 1837, 0},  {202, 23, 1833, 0},  {202, 25, 1836, 0},
    {202, 27, 1838, 0},  {202, 72, 1881, 0},  {202, 73, 1880, 0},  {202, 74, 1880, -32768}, {202, 91, 4216, 0},
    {205, 42, 1857, 0},  {205, 43, 1858, 0},  {205, 44, 1859, 0},  {205, 45, 1860, 0},  {205, 46, 1861, 0},
    {206, 48, 1864, 0},  {206, 49, 1865, 0},  {206, 50, 1882, 0},  {206, 51, 1866, 0},  {207, 52, 1884, 0},
    {207, 53, 1885, 0},  {207, 54, 1886, 0},  {207, 55, 1887, 0},  {207, 56, 1888, 0},  {207, 57, 1889, 0},
    {207, 58, 2758, 0},  {204, 90, 3754, 0},  {204, 92, 5230, 0},  {204, 93, 5231, 0},  {204, 94, -1, 0},
    {204, 95, 5232, 0},  {200, 101, 6096, 0}, {200, 105, 2155, 0}, {200, 106, 2156, 0}, {204, 107, 7481, 0},
    {204, 108, 7481, 0},
};
static_assert(std::size(kRows) == 85, "the table holds 85 rows");

}  // namespace

int32_t GetSfxInfoRowCount() { return int32_t(std::size(kRows)); }

// A row outside the table gives a shared row with ids of -1 and value 0, so the reference is valid
// for any number.
const SfxInfoRow& GetSfxInfoRow(int32_t row) {
    static const SfxInfoRow kNone{-1, -1, -1, 0};
    return row >= 0 && row < GetSfxInfoRowCount() ? kRows[row] : kNone;
}

// Group numbers are found as well as effects: 200 gives row 0, and effect 8 gives row 9, behind
// the seven group rows and effects 6 and 7.
int32_t FindSfxInfoRow(int32_t effectId) {
    for (int32_t i = 0; i < GetSfxInfoRowCount(); ++i)
        if (kRows[i].effectId == effectId) return i;
    return -1;
}

int32_t SFXGetDefaultValue(int32_t effectId, int32_t none) {
    const int32_t row = FindSfxInfoRow(effectId);
    if (row >= 0) return kRows[row].value;
    // Only used to name the effect in the warning; it may be null, and the model's own default is
    // not taken from it.
    const EffectParameterRow* named = GetEffectParameterRow(effectId);
    Trace("%s(%ld) SFXGetDefaultValue WARNING: no default value found in sfxInfo for effect ID(ListNumber) %s = %ld\n",
          "bwds_compat", long(__LINE__), named != nullptr ? named->NameKey : "UNDEFINED", long(effectId));
    return none;
}

// A result of 0 may be a stored default or a missing row; pass another fallback to tell them
// apart.
int32_t SFXGetDefaultValue(int32_t effectId) { return SFXGetDefaultValue(effectId, 0); }

void SetCompatTraceSink(std::function<void(const std::string&)> sink) { g_trace.Set(std::move(sink)); }

}  // namespace bwds_compat
