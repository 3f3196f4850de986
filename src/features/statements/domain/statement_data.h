#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace dv {

// One line of an account statement: its date, its item text (already in the
// interface language), the two amount columns and the balance after it.
struct StatementLine {
    QString dateIso;
    QString item;
    std::int64_t firstMinor = 0;   // the first amount column ("Due", "Money in")
    std::int64_t secondMinor = 0;  // the second ("Paid", "Expenses")
    std::int64_t balanceMinor = 0;
};

struct StatementData {
    std::int64_t openingMinor = 0;
    std::vector<StatementLine> lines;
    std::int64_t totalFirstMinor = 0;
    std::int64_t totalSecondMinor = 0;
    std::int64_t closingMinor = 0;
};

// The colour an amount column's non-zero amounts take.
enum class StatementTone { Expense, Success };
// Which balances are drawn in the danger colour.
enum class StatementDanger { AboveZero, BelowZero };

// What one kind of statement calls and colours its amount columns.
struct StatementColumns {
    QString first;    // "Due" / "Money in"
    QString second;   // "Paid" / "Expenses"
    QString balance;  // "Balance" / "Net"
    StatementTone firstTone = StatementTone::Expense;
    StatementTone secondTone = StatementTone::Success;
    StatementDanger danger = StatementDanger::AboveZero;

    bool isDanger(std::int64_t balanceMinor) const {
        return danger == StatementDanger::AboveZero ? balanceMinor > 0 : balanceMinor < 0;
    }
    // "Date", "Item" and the three amount headers, in the interface language.
    QStringList headers() const;
};

// A statement's file stem: `prefix` and the record part reduced to A-Z, a-z,
// 0-9, ".", "_" and "-" (any other character becomes "_", leading dots go),
// so a stored code can never lead a file out of the reports folder.
QString statementFileStem(const QString& prefix, const QString& record);

}  // namespace dv
