#include "core/db/sql_text_functions.h"

#include "core/formatting/phone_number.h"

#include <QString>

#include <algorithm>
#include <string>

#include <sqlite3.h>

namespace dv {
namespace {

QString textArg(sqlite3_value* v) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(text, sqlite3_value_bytes(v));
}

void resultText(sqlite3_context* ctx, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text64(ctx, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

QString lowered(const QString& text) { return text.toLower(); }

// The argument unchanged, as text (a number's text, as QString would give it).
void resultSame(sqlite3_context* ctx, sqlite3_value* v, const unsigned char* text, int n) {
    if (sqlite3_value_type(v) == SQLITE_TEXT) return sqlite3_result_value(ctx, v);
    sqlite3_result_text64(ctx, reinterpret_cast<const char*>(text), sqlite3_uint64(n), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// The lists call these on every row they filter, so the common texts skip the
// round trip through QString and give the same bytes it would.

// Whether the UTF-8 text at `p` holds only code points that lower() maps to
// themselves or, for ASCII capitals, to their small letter: ASCII, Arabic
// (U+0600-U+06FF) and punctuation (U+2000-U+203F, the dash unit names are
// joined with). Sets `capitals` when it holds an ASCII capital.
bool loweredByBytes(const unsigned char* p, int n, bool& capitals) {
    capitals = false;
    for (int i = 0; i < n;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            capitals |= b >= 'A' && b <= 'Z';
            ++i;
        } else if (b >= 0xD8 && b <= 0xDB && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {
            i += 2;
        } else if (b == 0xE2 && i + 2 < n && p[i + 1] == 0x80 && (p[i + 2] & 0xC0) == 0x80) {
            i += 3;
        } else {
            return false;
        }
    }
    return true;
}

void lowerFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const auto* p = sqlite3_value_text(argv[0]);
    const int n = sqlite3_value_bytes(argv[0]);
    bool capitals = false;
    if (!loweredByBytes(p, n, capitals)) return resultText(ctx, lowered(textArg(argv[0])));
    if (!capitals) return resultSame(ctx, argv[0], p, n);
    std::string out(reinterpret_cast<const char*>(p), std::size_t(n));
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    sqlite3_result_text64(ctx, out.data(), out.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// foldDigits on the UTF-8 bytes: U+0660-U+0669 are D9 A0-A9, U+06F0-U+06F9
// are DB B0-B9; each becomes its ASCII digit.
void foldDigitsFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const auto* p = sqlite3_value_text(argv[0]);
    const int n = sqlite3_value_bytes(argv[0]);
    auto digitAt = [&](int i) -> int {
        if (i + 1 >= n) return -1;
        if (p[i] == 0xD9 && p[i + 1] >= 0xA0 && p[i + 1] <= 0xA9) return p[i + 1] - 0xA0;
        if (p[i] == 0xDB && p[i + 1] >= 0xB0 && p[i + 1] <= 0xB9) return p[i + 1] - 0xB0;
        return -1;
    };
    int first = 0;
    while (first < n && digitAt(first) < 0) ++first;
    if (first == n) return resultSame(ctx, argv[0], p, n);
    std::string out(reinterpret_cast<const char*>(p), std::size_t(first));
    for (int i = first; i < n;) {
        if (const int d = digitAt(i); d >= 0) {
            out += char('0' + d);
            i += 2;
        } else {
            out += char(p[i++]);
        }
    }
    sqlite3_result_text64(ctx, out.data(), out.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// phoneDigits: a phone's digits in local form, for a list's search by number.
void phoneDigitsFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    resultText(ctx, phoneDigits(textArg(argv[0])));
}

// The code point of the UTF-8 sequence at `p` (valid text, as the engine keeps it).
char32_t codePointAt(const unsigned char* p, const unsigned char* end) {
    const unsigned char lead = *p;
    const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 1; i <= extra && p + i < end; ++i) cp = (cp << 6) | (p[i] & 0x3F);
    return cp;
}

// The first UTF-16 code unit of a code point.
char32_t firstUnit(char32_t cp) { return cp < 0x10000 ? cp : 0xD800 + ((cp - 0x10000) >> 10); }

// QString::compare without making QStrings: the texts agree up to their first
// differing code point, which orders them by its first UTF-16 code unit (then
// by code point: equal high surrogates order as their low ones); a text that
// ends first is the smaller.
int compareUtf16(void*, int na, const void* a, int nb, const void* b) {
    const auto* pa = static_cast<const unsigned char*>(a);
    const auto* pb = static_cast<const unsigned char*>(b);
    const int n = std::min(na, nb);
    int i = 0;
    while (i < n && pa[i] == pb[i]) ++i;
    if (i == n) return na == nb ? 0 : (na < nb ? -1 : 1);
    while (i > 0 && (pa[i] & 0xC0) == 0x80) --i;  // back to the code point's first byte
    const char32_t ca = codePointAt(pa + i, pa + na);
    const char32_t cb = codePointAt(pb + i, pb + nb);
    if (firstUnit(ca) != firstUnit(cb)) return firstUnit(ca) < firstUnit(cb) ? -1 : 1;
    return ca < cb ? -1 : 1;
}

}  // namespace

bool registerSqlTextFunctions(sqlite3* db) {
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    return sqlite3_create_function_v2(db, "dv_lower", 1, flags, nullptr, &lowerFunction, nullptr, nullptr, nullptr) ==
               SQLITE_OK &&
           sqlite3_create_function_v2(db, "dv_fold_digits", 1, flags, nullptr, &foldDigitsFunction, nullptr, nullptr,
                                      nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(db, "dv_phone_digits", 1, flags, nullptr, &phoneDigitsFunction, nullptr, nullptr,
                                      nullptr) == SQLITE_OK &&
           sqlite3_create_collation_v2(db, "dv_utf16", SQLITE_UTF8, nullptr, &compareUtf16, nullptr) == SQLITE_OK;
}

}  // namespace dv
