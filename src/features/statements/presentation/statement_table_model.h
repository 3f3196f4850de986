#pragma once

#include "features/statements/domain/statement_data.h"

#include <QAbstractTableModel>
#include <QPair>

#include <optional>

namespace dv {

// The rows of a statement's table: the opening row, one row per line and the
// totals row last. Texts, alignment, colours (read from the theme when asked)
// and weights come from the model, so both views of the table draw alike.
class StatementTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit StatementTableModel(StatementColumns columns, QObject* parent = nullptr);

    void setStatement(const StatementData& data, QDate from);
    void clear();
    bool isEmpty() const { return !data_.has_value(); }
    int totalsRow() const { return rowCount() - 1; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString text(int row, int column) const;
    QVariant foreground(int row, int column) const;
    bool bold(int row, int column) const;
    QString wholeItem(int row) const;
    QPair<QString, QString> itemParts(int row) const;

    StatementColumns columns_;
    std::optional<StatementData> data_;
    QDate from_;
};

}  // namespace dv
