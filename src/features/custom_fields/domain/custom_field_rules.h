#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace dv {

// The kinds of record that carry extra fields, in the order every list shows them.
const QStringList& customFieldScopes();
// The field types, in the order every list shows them.
const QStringList& customFieldTypes();

// A definition's option texts: the strings of its JSON array in stored order,
// duplicates kept; empty for none, an empty text, bad JSON or anything but an array.
QStringList selectOptions(const std::optional<QString>& options);

// The options text a user typed: split at "," and the Arabic comma, each piece
// trimmed, empty pieces dropped; order and duplicates stay.
QStringList parseOptions(const QString& text);

// The options as stored: a compact JSON array with non-ASCII text written as itself.
QString optionsJson(const QStringList& options);

// A stored number as the field shows it: "12.0", "0.5", "1e+21".
QString numberDisplay(double value);

// What a number field accepts, after its digits are folded to ASCII: an optional
// sign, digits with an optional "." and fraction, an optional exponent. Anything
// else (the Arabic decimal separator, group separators, letters, blanks only,
// a value beyond double) gives none.
std::optional<double> parseNumberInput(const QString& text);

}  // namespace dv
