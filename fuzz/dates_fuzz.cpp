// ISO dates and typed Hijri dates: reading never crashes; what is read is
// written back the same.
#include "core/formatting/calendar_date.h"
#include "core/formatting/date_errors.h"
#include "fuzz_input.h"
#include "ui/components/hijri_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString typed = dv::fuzz::text(data, size);
    QDate iso;
    try {
        iso = dv::parseIsoDate(typed);
    } catch (const dv::DateFormatError&) {  // its way of refusing a text
    }
    if (iso.isValid() && dv::parseIsoDate(dv::formatIsoDate(iso)) != iso) dv::fuzz::broken("ISO date round trip", typed);
    dv::parseHijriEntry(typed);
    if (const auto day = dv::gregorianFromHijriEntry(typed)) {
        const QString written = dv::hijriEntryText(*day);
        if (written.isEmpty() || dv::gregorianFromHijriEntry(written) != day) dv::fuzz::broken("Hijri date round trip", typed);
    }
    return 0;
}
