// Phone numbers as typed: normalising never crashes and is stable.
#include "core/formatting/phone_number.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString typed = dv::fuzz::text(data, size);
    const QString once = dv::normalizePhone(typed);
    if (!once.isEmpty() && dv::normalizePhone(once) != once) dv::fuzz::broken("phone normalisation not stable", typed);
    dv::phoneDigits(typed);
    dv::looksNumeric(typed);
    return 0;
}
