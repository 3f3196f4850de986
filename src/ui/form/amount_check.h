#pragma once

#include <QString>

#include <optional>

namespace dv {

// The error key of a typed amount that parseMoney cannot read (the Arabic
// decimal mark "٫", letters, a sign, a third decimal); the form dialog shows
// what the field takes in its place.
inline const QString kAmountFormatKey = QStringLiteral("amountFormat");

// What is wrong with an amount field's text: "requiredField" only when it is
// blank and the amount is required, kAmountFormatKey when it is typed but not
// an amount, else none.
std::optional<QString> amountFieldError(const QString& text, bool required);

// "Enter the amount with . as the decimal mark, e.g. 2000.50", in the interface language.
QString amountFormatText();

}  // namespace dv
