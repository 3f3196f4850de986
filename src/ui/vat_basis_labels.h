#pragma once

#include <QString>

namespace dv {

// Money out is shown two ways: the expenses page and the maintenance costs
// add each expense's VAT, the dashboard, the reports and the owner and
// property figures count the amount alone. Every caption of money out says
// which, so two screens never give two figures under the same words.
enum class VatBasis { Excluded, Included };

// "excl. VAT" / "غير شامل الضريبة", "incl. VAT" / "شامل الضريبة"; in the
// interface language unless one is asked for.
QString vatBasisNote(VatBasis basis);
QString vatBasisNote(VatBasis basis, bool arabic);

// The caption followed by the note in parentheses: "Expenses (excl. VAT)".
QString withVatBasis(const QString& caption, VatBasis basis);
QString withVatBasis(const QString& caption, VatBasis basis, bool arabic);

}  // namespace dv
