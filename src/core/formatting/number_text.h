#pragma once

#include <QString>

namespace dv {

// A double as the shortest decimal text that reads back as the same value, in
// ASCII: whole numbers keep ".0" (12 -> "12.0"), and magnitudes below one
// millionth or from 1e21 on take the exponent form ("1e-7", "1.5e+21").
// NaN and the infinities give "NaN", "Infinity" and "-Infinity".
QString numberText(double value);

}  // namespace dv
