#pragma once

#include <QObject>
#include <QString>

class QSettings;

namespace dv {

// The dashboard's cash-flow chart style, "bars" (the default), "net" or
// "cumulative", kept in the preferences store for the next start.
class CashFlowChartStyle final : public QObject {
    Q_OBJECT
public:
    explicit CashFlowChartStyle(QSettings& store, QObject* parent = nullptr);
    const QString& state() const { return state_; }
    void set(const QString& style);

signals:
    void changed(const QString& style);

private:
    QSettings& store_;
    QString state_;
};

}  // namespace dv
