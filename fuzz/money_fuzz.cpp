// Typed amounts: parseMoney never crashes, and what it reads it writes back
// to the same amount.
#include "core/formatting/money_text.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString typed = dv::fuzz::text(data, size);
    const auto amount = dv::parseMoney(typed);
    if (!amount) return 0;
    const QString written = dv::formatMoneyPlain(*amount);
    const auto again = dv::parseMoney(QString(written).remove(QLatin1Char(',')));
    if (amount->amount() >= 0 && (!again || again->amount() != amount->amount())) dv::fuzz::broken("money round trip", typed);
    return 0;
}
