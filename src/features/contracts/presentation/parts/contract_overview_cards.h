#pragma once

#include "core/db/live_query.h"
#include "core/db/tables/contracts_table.h"
#include "features/contracts/data/contract_read_models.h"

#include <QFrame>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QProgressBar;
class QVBoxLayout;

namespace dv {

class FigureCard;
class Navigator;

// The figures of one contract: value, collected, remaining, overdue and the
// security deposit (from the contract row); an empty space until they come.
class ContractFinancialsCard final : public QFrame {
    Q_OBJECT
public:
    explicit ContractFinancialsCard(std::unique_ptr<LiveQuery<ContractFinancials>> figures, QWidget* parent = nullptr);
    void setContract(const Contract& contract);
    FigureCard* tile(int index) const { return tiles_[index]; }

private:
    void refresh();

    std::unique_ptr<LiveQuery<ContractFinancials>> figures_;
    std::int64_t depositMinor_ = 0;
    QWidget* row_;
    FigureCard* tiles_[5];
};

// The tenant, the mobile number, each unit and the owner; the tenant and the
// units lead to their pages.
class ContractPartiesCard final : public QFrame {
    Q_OBJECT
public:
    ContractPartiesCard(std::unique_ptr<LiveQuery<ContractContext>> context, Navigator& navigator, QWidget* parent = nullptr);
    // The items' values in order ("—" for a missing one).
    QStringList values() const;
    // Clicks the link of the item whose value reads `text`; false when there is none.
    bool openLink(const QString& text);

private:
    void refresh();

    std::unique_ptr<LiveQuery<ContractContext>> context_;
    Navigator& navigator_;
    QProgressBar* loading_;
    QWidget* items_;
};

// The contract's terms: frequency, calendar, due timing, VAT, activation and,
// when they apply, termination, its reason, the renewal and the notes.
class ContractTermsCard final : public QFrame {
    Q_OBJECT
public:
    explicit ContractTermsCard(QWidget* parent = nullptr);
    void setContract(const Contract& contract);
    // (label, value) of each item shown, in order.
    QList<QPair<QString, QString>> items() const { return shown_; }

private:
    QWidget* items_ = nullptr;
    QVBoxLayout* column_;
    QList<QPair<QString, QString>> shown_;
};

// The journal of the contract, its installments and its payments, newest first.
class ContractHistoryTab final : public QWidget {
    Q_OBJECT
public:
    explicit ContractHistoryTab(std::unique_ptr<LiveQuery<std::vector<ContractHistoryRow>>> history, QWidget* parent = nullptr);
    QStringList titles() const;

private:
    void refresh();

    std::unique_ptr<LiveQuery<std::vector<ContractHistoryRow>>> history_;
    QVBoxLayout* column_;
};

}  // namespace dv
