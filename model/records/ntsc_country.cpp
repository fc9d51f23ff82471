/*
 * Decides whether the user's country has an NTSC-type standard by reducing the locale to a
 * dialling code and looking that code up in a fixed table. GetUserCountryTvInfo takes the code
 * from the override, else from the installed locale's telephone data, else from the territory
 * table, and LookUpCountryTv turns it into standard bits. IsNtscCountry keeps its first answer
 * until one of the override setters drops it. One mutex guards both overrides and the kept answer;
 * it is not recursive, so it must be released before calling another function here that takes it.
 */
#include "model/records/ntsc_country.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>

#include "platform/text/nocase.h"

namespace {

std::mutex g_countryLock;  // guards the overrides and the kept answer
std::optional<std::string> g_territoryOverride;
// A stored 0 is not the same as nullopt: it hides the locale's telephone prefix and leaves the
// choice to the territory.
std::optional<uint16_t> g_diallingOverride;
// Has no value until IsNtscCountry has worked out an answer, and again after either override is
// set.
std::optional<bool> g_keptNtscAnswer;

// One country or region with its dialling code, standard bits and two ids. An id of 0 marks a row
// without that id; the id searches cannot hit it, because they run only for non-zero ids.
struct CountryTvRow {
    uint16_t diallingCode;
    // One or more kTv bits; 0x15, for example, combines NTSC M, NTSC 4.33 and PAL B.
    uint32_t standard;
    uint32_t nationId;
    uint32_t localeId;
};

// Several rows share a dialling code or an id; lookups take the first match.
constexpr CountryTvRow kCountryTvRows[] = {
    {1, 0x1, 244, 0x409}, {1, 0x1, 15, 0x2409}, {1, 0x1, 2, 0x2409}, {1, 0x1, 22, 0x2409}, {1, 0x1, 18, 0x2409},
    {1, 0x1, 20, 0x2409}, {1, 0x1, 250, 0x2409}, {1, 0x1, 0, 0x0}, {1, 0x1, 47, 0x2409}, {1, 0x1, 63, 0x2409},
    {1, 0x1, 65, 0x1C0A}, {1, 0x1, 91, 0x2409}, {1, 0x1, 124, 0x2009}, {1, 0x1, 155, 0x2409},
    {1, 0x1, 0, 0x2409}, {1, 0x1, 207, 0x2409}, {1, 0x1, 248, 0x2409}, {1, 0x1, 225, 0x2C09},
    {1, 0x1, 229, 0x2409}, {1, 0x1, 0, 0x2409}, {1, 0x1, 202, 0x500A}, {1, 0x1, 218, 0x2409},
    {1, 0x1, 252, 0x2409}, {2, 0x1, 39, 0x1009}, {2, 0x1, 39, 0xC0C}, {20, 0x1000, 67, 0xC01},
    {212, 0x1000, 159, 0x1801}, {213, 0x10, 4, 0x1401}, {216, 0x1000, 234, 0x1C01}, {218, 0x1000, 148, 0x1001},
    {220, 0x10000, 86, 0x0}, {221, 0x10000, 210, 0x0}, {222, 0x1000, 162, 0x0}, {223, 0x10000, 157, 0x0},
    {224, 0x10000, 100, 0x0}, {225, 0x10000, 119, 0x0}, {226, 0x10000, 245, 0x0}, {227, 0x10000, 173, 0x0},
    {228, 0x10000, 232, 0x0}, {229, 0x10000, 28, 0x0}, {230, 0x1000, 160, 0x0}, {231, 0x10, 142, 0x0},
    {232, 0x10, 213, 0x0}, {233, 0x10, 89, 0x0}, {234, 0x10, 175, 0x0}, {235, 0x10, 41, 0x0},
    {236, 0x10, 55, 0x0}, {237, 0x10, 49, 0x0}, {238, 0x15, 57, 0x0}, {239, 0x10, 233, 0x0},
    {240, 0x1000, 69, 0x0}, {241, 0x10000, 87, 0x0}, {242, 0x2000, 43, 0x0}, {243, 0x10000, 44, 0x0},
    {244, 0x100, 9, 0x0}, {245, 0x15, 196, 0x0}, {246, 0x1, 0, 0x0}, {247, 0x15, 0, 0x0}, {248, 0x10, 0, 0x0},
    {249, 0x10, 219, 0x0}, {250, 0x10, 204, 0x0}, {251, 0x10, 73, 0x0}, {252, 0x10, 216, 0x0},
    {253, 0x10000, 61, 0x0}, {254, 0x10, 129, 0x441}, {255, 0x10, 239, 0x0}, {256, 0x10, 240, 0x0},
    {257, 0x10000, 38, 0x0}, {258, 0x10, 168, 0x0}, {260, 0x10, 263, 0x0}, {261, 0x10000, 149, 0x0},
    {262, 0x10000, 198, 0x0}, {263, 0x10, 264, 0x3009}, {264, 0x100, 254, 0x0}, {265, 0x15, 156, 0x0},
    {266, 0x100, 146, 0x0}, {267, 0x10000, 19, 0x0}, {268, 0x10, 260, 0x0}, {269, 0x10000, 153, 0x0},
    {269, 0x15, 50, 0x0}, {27, 0x100, 209, 0x436}, {27, 0x100, 209, 0x1C09}, {290, 0x15, 211, 0x0},
    {291, 0x15, 71, 0x0}, {297, 0x1, 1, 0x0}, {298, 0x10, 81, 0x438}, {299, 0x1, 93, 0x0},
    {30, 0x1000, 98, 0x408}, {31, 0x10, 176, 0x413}, {32, 0x10, 21, 0x813}, {32, 0x10, 0, 0x80C},
    {33, 0x40000, 84, 0x40C}, {33, 0x40000, 84, 0x42D}, {34, 0x10, 217, 0x403}, {34, 0x10, 217, 0xC0A},
    {34, 0x10, 217, 0x40A}, {350, 0x10, 90, 0x0}, {351, 0x10, 193, 0x816}, {352, 0x10, 147, 0x1007},
    {352, 0x10, 147, 0x140C}, {353, 0x100, 68, 0x1809}, {354, 0x10, 110, 0x40F}, {355, 0x10, 6, 0x41C},
    {356, 0x10, 163, 0x0}, {357, 0x10, 59, 0x0}, {358, 0x10, 77, 0x40B}, {358, 0x10, 0, 0x81D},
    {359, 0x2000, 35, 0x402}, {36, 0x2000, 109, 0x40E}, {370, 0x10, 141, 0x427}, {370, 0x10, 0, 0x827},
    {371, 0x2000, 140, 0x426}, {372, 0x10, 70, 0x425}, {373, 0x2000, 152, 0x0}, {374, 0x2000, 7, 0x42B},
    {375, 0x2000, 29, 0x423}, {376, 0x15, 8, 0x0}, {377, 0x4000, 158, 0x180C}, {378, 0x10, 214, 0x0},
    {380, 0x2000, 241, 0x422}, {381, 0x10, 0, 0x0}, {385, 0x10, 108, 0x41A}, {386, 0x10, 212, 0x424},
    {387, 0x10, 25, 0x0}, {389, 0x10, 19618, 0x42F}, {39, 0x10, 118, 0x410}, {39, 0x10, 253, 0x410},
    {40, 0x20, 200, 0x418}, {41, 0x10, 223, 0x810}, {41, 0x10, 223, 0x807}, {41, 0x10, 223, 0x100C},
    {41, 0x10, 145, 0x1407}, {420, 0x20, 75, 0x405}, {421, 0x10, 143, 0x41B}, {43, 0x10, 14, 0xC07},
    {44, 0x100, 242, 0x809}, {45, 0x10, 61, 0x406}, {46, 0x10, 221, 0x41D}, {47, 0x10, 177, 0x814},
    {47, 0x10, 177, 0x414}, {48, 0x10, 191, 0x415}, {49, 0x10, 94, 0x407}, {500, 0x100, 79, 0x0},
    {501, 0x1, 24, 0x2809}, {502, 0x1, 99, 0x100A}, {503, 0x1, 72, 0x440A}, {504, 0x1, 106, 0x480A},
    {505, 0x1, 182, 0x4C0A}, {506, 0x1, 54, 0x140A}, {507, 0x1, 192, 0x180A}, {508, 0x10000, 206, 0x0},
    {509, 0x1, 103, 0x0}, {51, 0x1, 187, 0x280A}, {52, 0x1, 166, 0x80A}, {53, 0x1, 56, 0x0}, {53, 0x1, 0, 0x0},
    {54, 0x400, 11, 0x2C0A}, {55, 0x200, 32, 0x416}, {56, 0x1, 46, 0x340A}, {57, 0x1, 51, 0x240A},
    {58, 0x1, 249, 0x200A}, {590, 0x10000, 96, 0x0}, {590, 0x15, 0, 0x0}, {591, 0x400, 26, 0x400A},
    {592, 0x10000, 101, 0x0}, {593, 0x1, 66, 0x300A}, {594, 0x10000, 76, 0x0}, {595, 0x400, 185, 0x3C0A},
    {596, 0x10000, 150, 0x0}, {597, 0x1, 181, 0x0}, {598, 0x400, 246, 0x380A}, {599, 0x1, 169, 0x0},
    {60, 0x10, 0, 0x43E}, {61, 0x10, 167, 0xC09}, {61, 0x15, 48, 0x0}, {62, 0x10, 111, 0x421},
    {63, 0x1, 201, 0x3409}, {64, 0x10, 183, 0x1409}, {65, 0x10, 215, 0x1004}, {66, 0x10, 227, 0x41E},
    {670, 0x15, 0, 0x0}, {670, 0x15, 0, 0x0}, {670, 0x15, 0, 0x0}, {671, 0x1, 97, 0x0}, {672, 0x15, 135, 0x0},
    {672, 0x15, 0, 0x0}, {672, 0x10, 172, 0x0}, {673, 0x10, 37, 0x83E}, {674, 0x15, 180, 0x0},
    {675, 0x10, 194, 0x0}, {676, 0x1, 231, 0x0}, {677, 0x15, 30, 0x0}, {678, 0x15, 174, 0x0},
    {679, 0x1, 78, 0x0}, {680, 0x1, 195, 0x0}, {681, 0x10000, 256, 0x0}, {682, 0x10, 58, 0x0},
    {683, 0x15, 171, 0x0}, {684, 0x1, 10, 0x0}, {685, 0x10, 259, 0x0}, {686, 0x10, 133, 0x0},
    {687, 0x10000, 170, 0x0}, {688, 0x15, 236, 0x0}, {689, 0x10000, 82, 0x0}, {690, 0x15, 230, 0x0},
    {691, 0x1, 80, 0x0}, {692, 0x1, 199, 0x0}, {7, 0x2000, 203, 0x419}, {7, 0x2000, 137, 0x0},
    {7, 0x2000, 130, 0x440}, {7, 0x2000, 228, 0x0}, {7, 0x2000, 238, 0x0}, {7, 0x2000, 247, 0x843},
    {7, 0x2000, 0, 0x443}, {81, 0x2, 122, 0x411}, {82, 0x1, 134, 0x412}, {84, 0x1, 251, 0x42A},
    {850, 0x2000, 131, 0x412}, {852, 0x100, 104, 0xC04}, {853, 0x100, 151, 0x1404}, {855, 0x10, 40, 0x0},
    {856, 0x10, 138, 0x0}, {86, 0x20, 45, 0x804}, {871, 0x15, 0, 0x0}, {872, 0x15, 0, 0x0}, {873, 0x15, 0, 0x0},
    {874, 0x15, 0, 0x0}, {880, 0x10, 23, 0x0}, {886, 0x1, 237, 0x404}, {90, 0x10, 235, 0x41F},
    {91, 0x10, 113, 0x439}, {91, 0x10, 113, 0x820}, {91, 0x10, 113, 0x429}, {91, 0x10, 113, 0x446},
    {92, 0x10, 190, 0x0}, {92, 0x10, 0, 0x420}, {93, 0x10, 3, 0x0}, {94, 0x10, 42, 0x0}, {95, 0x1, 27, 0x0},
    {960, 0x10, 165, 0x0}, {961, 0x1000, 139, 0x3001}, {962, 0x10, 126, 0x2C01}, {963, 0x1000, 222, 0x2801},
    {963, 0x1000, 222, 0x45A}, {964, 0x1000, 121, 0x801}, {965, 0x10, 136, 0x3401}, {966, 0x1000, 205, 0x401},
    {967, 0x10, 261, 0x2401}, {968, 0x10, 164, 0x2001}, {971, 0x10, 224, 0x3801}, {972, 0x10, 117, 0x40D},
    {973, 0x10, 17, 0x3C01}, {974, 0x10, 197, 0x4001}, {975, 0x15, 34, 0x0}, {976, 0x2000, 154, 0x450},
    {977, 0x10, 178, 0x0}, {98, 0x1000, 116, 0x0}, {994, 0x2000, 5, 0x42C}, {994, 0x2000, 0, 0x82C},
    {995, 0x2000, 88, 0x437},
};

// Leads from a territory to its dialling code and not back, since territories can share one: US
// and CA both have 1, RU and KZ both have 7. A code listed here need not have a row in the country
// table: ME gives 382, which matches no row, so its standard is 0 and it counts as not NTSC.
struct TerritoryCode {
    std::string_view territory;
    uint16_t diallingCode;
};

// Used where the locale's telephone data is not installed.
constexpr TerritoryCode kTerritoryCodes[] = {
    {"US", 1}, {"CA", 1}, {"PR", 1}, {"BS", 1}, {"BB", 1}, {"JM", 1}, {"TT", 1}, {"DO", 1}, {"AG", 1}, {"AI", 1},
    {"BM", 1}, {"DM", 1}, {"GD", 1}, {"KN", 1}, {"LC", 1}, {"VC", 1}, {"VG", 1}, {"VI", 1}, {"KY", 1}, {"MS", 1},
    {"TC", 1}, {"GU", 1}, {"AS", 1}, {"MP", 1}, {"SX", 1}, {"RU", 7}, {"KZ", 7}, {"EG", 20}, {"ZA", 27},
    {"GR", 30}, {"NL", 31}, {"BE", 32}, {"FR", 33}, {"ES", 34}, {"HU", 36}, {"IT", 39}, {"RO", 40}, {"CH", 41},
    {"AT", 43}, {"GB", 44}, {"DK", 45}, {"SE", 46}, {"NO", 47}, {"PL", 48}, {"DE", 49}, {"PE", 51}, {"MX", 52},
    {"CU", 53}, {"AR", 54}, {"BR", 55}, {"CL", 56}, {"CO", 57}, {"VE", 58}, {"MY", 60}, {"AU", 61}, {"ID", 62},
    {"PH", 63}, {"NZ", 64}, {"SG", 65}, {"TH", 66}, {"JP", 81}, {"KR", 82}, {"VN", 84}, {"CN", 86}, {"TR", 90},
    {"IN", 91}, {"PK", 92}, {"AF", 93}, {"LK", 94}, {"MM", 95}, {"IR", 98}, {"MA", 212}, {"DZ", 213},
    {"TN", 216}, {"LY", 218}, {"GM", 220}, {"SN", 221}, {"MR", 222}, {"ML", 223}, {"GN", 224}, {"CI", 225},
    {"BF", 226}, {"NE", 227}, {"TG", 228}, {"BJ", 229}, {"MU", 230}, {"LR", 231}, {"SL", 232}, {"GH", 233},
    {"NG", 234}, {"TD", 235}, {"CF", 236}, {"CM", 237}, {"CV", 238}, {"ST", 239}, {"GQ", 240}, {"GA", 241},
    {"CG", 242}, {"CD", 243}, {"AO", 244}, {"GW", 245}, {"SC", 248}, {"SD", 249}, {"RW", 250}, {"ET", 251},
    {"SO", 252}, {"DJ", 253}, {"KE", 254}, {"TZ", 255}, {"UG", 256}, {"BI", 257}, {"MZ", 258}, {"ZM", 260},
    {"MG", 261}, {"RE", 262}, {"ZW", 263}, {"NA", 264}, {"MW", 265}, {"LS", 266}, {"BW", 267}, {"SZ", 268},
    {"KM", 269}, {"ER", 291}, {"AW", 297}, {"FO", 298}, {"GL", 299}, {"GI", 350}, {"PT", 351}, {"LU", 352},
    {"IE", 353}, {"IS", 354}, {"AL", 355}, {"MT", 356}, {"CY", 357}, {"FI", 358}, {"BG", 359}, {"LT", 370},
    {"LV", 371}, {"EE", 372}, {"MD", 373}, {"AM", 374}, {"BY", 375}, {"AD", 376}, {"MC", 377}, {"SM", 378},
    {"UA", 380}, {"RS", 381}, {"ME", 382}, {"HR", 385}, {"SI", 386}, {"BA", 387}, {"MK", 389}, {"CZ", 420},
    {"SK", 421}, {"LI", 423}, {"FK", 500}, {"BZ", 501}, {"GT", 502}, {"SV", 503}, {"HN", 504}, {"NI", 505},
    {"CR", 506}, {"PA", 507}, {"PM", 508}, {"HT", 509}, {"GP", 590}, {"BO", 591}, {"GY", 592}, {"EC", 593},
    {"GF", 594}, {"PY", 595}, {"MQ", 596}, {"SR", 597}, {"UY", 598}, {"CW", 599}, {"BN", 673}, {"PG", 675},
    {"TO", 676}, {"SB", 677}, {"VU", 678}, {"FJ", 679}, {"PW", 680}, {"WF", 681}, {"CK", 682}, {"NU", 683},
    {"WS", 685}, {"KI", 686}, {"NC", 687}, {"TV", 688}, {"PF", 689}, {"FM", 691}, {"MH", 692}, {"KP", 850},
    {"HK", 852}, {"MO", 853}, {"KH", 855}, {"LA", 856}, {"BD", 880}, {"TW", 886}, {"MV", 960}, {"LB", 961},
    {"JO", 962}, {"SY", 963}, {"IQ", 964}, {"KW", 965}, {"SA", 966}, {"YE", 967}, {"OM", 968}, {"PS", 970},
    {"AE", 971}, {"IL", 972}, {"BH", 973}, {"QA", 974}, {"BT", 975}, {"MN", 976}, {"NP", 977}, {"TJ", 992},
    {"TM", 993}, {"AZ", 994}, {"GE", 995}, {"KG", 996}, {"UZ", 998},
};

// The locale name that decides: the first of LC_ALL, LC_MESSAGES, LANG set.
std::string ChosenLocaleName() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // A variable that is set but empty counts as unset, as in the POSIX locale rules, so the
        // search goes on to the next name.
        if (value != nullptr && *value != '\0') return value;
    }
    return {};
}

// "ll_TT.codeset@modifier" -> "TT".
std::string TerritoryOf(std::string_view locale) {
    const size_t underscore = locale.find('_');
    // Names such as "C" and "POSIX" have no underscore and so no territory.
    if (underscore == std::string_view::npos) return {};
    std::string_view rest = locale.substr(underscore + 1);
    // find gives npos, the largest value, for a mark that is absent, so min picks the earlier mark
    // or keeps the whole rest: "de_DE@euro" gives "DE", and "en_US" gives "US".
    rest = rest.substr(0, std::min(rest.find('.'), rest.find('@')));
    return std::string(rest);
}

// Leading decimal digits only, as the stored country codes are read; 0 when none or too large.
uint16_t LeadingDialCode(const char* text) {
    uint32_t value = 0;
    int digits = 0;
    // A null text or one that starts with something other than a digit skips the loop and gives 0;
    // "+49" is such a text.
    for (; text != nullptr && *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + static_cast<uint32_t>(*text - '0');
        // A sixth digit or a value above 65535 makes the whole result 0 rather than a cut code:
        // "70000" gives 0. Leading zeros count as digits too, so "000049" also gives 0. Testing
        // after each digit keeps the 32-bit value from overflowing.
        if (++digits > 5 || value > 0xFFFF) return 0;
    }
    return static_cast<uint16_t>(value);
}

// The installed locale's telephone prefix and country name; both empty/0 when
// the locale is not installed or has no such data.
struct LocaleCountryData {
    // 0 stands for no code and sends GetUserCountryTvInfo on to the territory table.
    uint16_t diallingCode = 0;
    std::string countryName;
};

LocaleCountryData ReadLocaleCountryData(const std::string& localeName) {
    LocaleCountryData data;
    if (localeName.empty()) return data;
    // Opens a separate locale object, so the locale the process runs with stays as it is. Only the
    // two categories read below are asked for; a null object, as for a locale that is not
    // installed, leaves the data empty.
    locale_t loc = newlocale(LC_TELEPHONE_MASK | LC_ADDRESS_MASK, localeName.c_str(), static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0)) return data;
    data.diallingCode = LeadingDialCode(nl_langinfo_l(_NL_TELEPHONE_INT_PREFIX, loc));
    if (const char* name = nl_langinfo_l(_NL_ADDRESS_COUNTRY_NAME, loc); name != nullptr) {
        // Limits the name to 127 bytes and copies it, because the string belongs to the locale
        // object.
        data.countryName.assign(name, ::strnlen(name, 127));
    }
    // Must come after both reads: by now the prefix has been turned into a number and the name
    // copied, so nothing in `data` points into the locale.
    freelocale(loc);
    return data;
}

// One common bit is enough: 0x15 & 0x7 is 0x5, so a row that lists NTSC beside PAL counts as NTSC.
// PAL M (0x200) and an unmatched 0 do not.
bool HasNtscBit(uint32_t standard) { return (standard & kTvAnyNtsc) != 0; }

}  // namespace

// Searches by one key per call: a non-zero id that matches no row gives standard 0 and does not
// fall through to the next key. Nation id 94 with dialling code 1 gives {0x10, 49}, the row's own
// code, while locale id 0x407 with dialling code 1 gives {0x10, 1}, the code passed in.
CountryTvMatch LookUpCountryTv(uint32_t nationId, uint32_t localeId, uint16_t diallingCode) {
    const auto first = [](auto matches) -> const CountryTvRow* {
        // Searches from the top, so the order of the rows decides between those that share a key.
        // Code 269 has a row with 0x10000 before one with 0x15, so it counts as not NTSC; swapping
        // the two would turn that answer round.
        const auto* row = std::find_if(std::begin(kCountryTvRows), std::end(kCountryTvRows), matches);
        return row == std::end(kCountryTvRows) ? nullptr : row;
    };
    if (nationId != 0) {
        const CountryTvRow* row = first([&](const CountryTvRow& r) { return r.nationId == nationId; });
        return row ? CountryTvMatch{row->standard, row->diallingCode} : CountryTvMatch{0, diallingCode};
    }
    const CountryTvRow* row =
        localeId != 0 ? first([&](const CountryTvRow& r) { return r.localeId == localeId; })
                      : first([&](const CountryTvRow& r) { return r.diallingCode == diallingCode; });
    // No row has a standard of 0, so 0 clearly means that nothing matched.
    return {row ? row->standard : 0, diallingCode};
}

size_t CountryTvRowCount() { return std::size(kCountryTvRows); }

uint16_t TerritoryDiallingCode(std::string_view territory) {
    for (const TerritoryCode& t : kTerritoryCodes) {
        if (plat::EqualsNoCase(t.territory, territory)) return t.diallingCode;
    }
    // An empty territory, which LocaleTerritory gives for a locale such as "C", ends here as well.
    return 0;
}

// Works from the two tables alone, without the locale, the overrides or the kept answer. "JP"
// gives 81, whose standard 0x2 has an NTSC bit; "BR" gives 55 with 0x200, which has none.
bool IsNtscTerritory(std::string_view territory) {
    const uint16_t code = TerritoryDiallingCode(territory);
    return code != 0 && HasNtscBit(LookUpCountryTv(0, 0, code).standard);
}

std::string LocaleTerritory() {
    {
        std::lock_guard<std::mutex> hold(g_countryLock);
        // Returned as it was set, without the cutting that TerritoryOf does, so an override must
        // be a bare code such as "US"; a full locale name would find no dialling code.
        if (g_territoryOverride) return *g_territoryOverride;
    }
    return TerritoryOf(ChosenLocaleName());
}

// Tries the sources in a fixed order and stops at the first non-zero code. For a German locale, 49
// comes from its telephone data or, without that, from "DE" in the territory table; either way the
// row for 49 has 0x10 and the result is false.
bool GetUserCountryTvInfo(uint32_t* standard, uint16_t* diallingCode, std::string* countryText) {
    std::optional<uint16_t> injected;
    bool territoryInjected = false;
    {
        // Copies both overrides under one lock, so they belong to the same moment. The scope must
        // end before LocaleTerritory is called below, since that takes the same mutex and would
        // deadlock.
        std::lock_guard<std::mutex> hold(g_countryLock);
        injected = g_diallingOverride;
        territoryInjected = g_territoryOverride.has_value();
    }
    // An injected territory stands for the whole locale: its telephone data is not read.
    LocaleCountryData data = territoryInjected ? LocaleCountryData{} : ReadLocaleCountryData(ChosenLocaleName());
    // value_or also takes an override of 0, in which case the locale's prefix is passed over.
    uint16_t code = injected.value_or(data.diallingCode);
    // An injected territory without a dialling override gets here too, because its locale data was
    // left empty above.
    if (code == 0) code = TerritoryDiallingCode(LocaleTerritory());
    // Without a code the match stays at its defaults, so the standard is 0 and the function
    // returns false.
    const CountryTvMatch match = code != 0 ? LookUpCountryTv(0, 0, code) : CountryTvMatch{};
    if (standard) *standard = match.standard;
    // Given out even when no row matched, so a non-zero code does not mean that a standard was
    // found.
    if (diallingCode) *diallingCode = code;
    // Comes from the locale's data alone: empty under an injected territory, but under a dialling
    // override it still names the locale's country.
    if (countryText) *countryText = data.countryName;
    return HasNtscBit(match.standard);
}

bool IsNtscCountry() {
    {
        std::lock_guard<std::mutex> hold(g_countryLock);
        if (g_keptNtscAnswer) return *g_keptNtscAnswer;
    }
    // Runs without the lock, because GetUserCountryTvInfo takes the same mutex. Several first
    // callers may therefore each do this work.
    const bool ntsc = GetUserCountryTvInfo(nullptr, nullptr, nullptr);
    std::lock_guard<std::mutex> hold(g_countryLock);
    if (!g_keptNtscAnswer) g_keptNtscAnswer = ntsc;  // a racing first caller's answer stands
    // Read while the lock is still held, so a setter cannot clear the value between the line above
    // and this one.
    return *g_keptNtscAnswer;
}

void SetLocaleTerritoryOverride(std::optional<std::string> territory) {
    std::lock_guard<std::mutex> hold(g_countryLock);
    g_territoryOverride = std::move(territory);
    // Without this, IsNtscCountry would go on returning the answer kept for the former territory.
    // It is needed for nullopt as well, since going back to the locale can also change the answer.
    g_keptNtscAnswer.reset();
}

void SetDiallingCodeOverride(std::optional<uint16_t> code) {
    std::lock_guard<std::mutex> hold(g_countryLock);
    g_diallingOverride = code;
    // The kept answer may rest on the former code, so the next IsNtscCountry call has to work it
    // out again.
    g_keptNtscAnswer.reset();
}
