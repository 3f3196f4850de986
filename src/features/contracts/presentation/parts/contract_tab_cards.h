#pragma once

#include "core/db/live_query.h"
#include "core/db/tables/installments_table.h"
#include "core/db/tables/payments_table.h"
#include "ui/components/dv_pill.h"

#include <QDate>
#include <QFrame>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace dv {

class DvPill;

// An installment's state on the contract page, by the first rule that holds:
// cancelled, paid in full, partly paid, overdue (due before today), upcoming.
struct InstallmentPill {
    QString label;
    DvPillTone tone;
};
InstallmentPill installmentPill(const Installment& installment, QDate today);

// A titled card of rows over a live list: a thin progress bar while it loads,
// the failure's code when it fails; rebuilt on every change.
class ContractListCard : public QFrame {
    Q_OBJECT
public:
    ContractListCard(const QString& title, LiveQueryBase& query, QWidget* parent = nullptr);

protected:
    // Adds the rows of the current value; called with the rows area emptied.
    virtual void addRows(QVBoxLayout* rows) = 0;
    void rebuild();

private:
    LiveQueryBase& query_;
    QVBoxLayout* rows_;
};

// The contract's installments: sequence, due date, paid of total and the state pill.
class ContractInstallmentsCard final : public ContractListCard {
    Q_OBJECT
public:
    ContractInstallmentsCard(LiveQuery<std::vector<Installment>>& query, QDate today, QWidget* parent = nullptr);
    // Draws the pills again against a new day.
    void setToday(QDate today);
    QStringList pillTexts() const;

protected:
    void addRows(QVBoxLayout* rows) override;

private:
    LiveQuery<std::vector<Installment>>& query_;
    QDate today_;
};

// The contract's receipts, voided ones marked "VOID": "Open receipt" on every
// row, "Void receipt" only on those still valid.
class ContractPaymentsCard final : public ContractListCard {
    Q_OBJECT
public:
    ContractPaymentsCard(LiveQuery<std::vector<Payment>>& query, std::function<void(const QString&)> openReceipt,
                         std::function<void(const QString&)> voidReceipt, QWidget* parent = nullptr);
    // The row's button with that text, by receipt number; null when it has none.
    QPushButton* button(const QString& receiptNo, const QString& text) const;
    DvPill* badge(const QString& receiptNo) const;

protected:
    void addRows(QVBoxLayout* rows) override;

private:
    LiveQuery<std::vector<Payment>>& query_;
    std::function<void(const QString&)> openReceipt_;
    std::function<void(const QString&)> voidReceipt_;
};

}  // namespace dv
