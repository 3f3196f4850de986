#pragma once

#include "features/reports/domain/report_kind.h"

#include <QAbstractButton>
#include <QFrame>

#include <map>

namespace dv {

// One entry of the rail: the report's icon and title, the selected one on
// the soft primary tint with its icon in the primary colour.
class ReportRailEntry final : public QAbstractButton {
    Q_OBJECT
public:
    ReportRailEntry(ReportKind kind, QWidget* parent = nullptr);
    ReportKind kind() const { return kind_; }
    QSize sizeHint() const override;
    // A title too long for one line takes a second: the rail keeps every title whole.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QFont titleFont() const;
    ReportKind kind_;
};

// The card of the nine reports in two groups, "Financial" and "Operations".
class ReportRail final : public QFrame {
    Q_OBJECT
public:
    explicit ReportRail(QWidget* parent = nullptr);
    void setSelected(ReportKind kind);
    ReportRailEntry* entry(ReportKind kind) const { return entries_.at(kind); }

signals:
    void selected(ReportKind kind);

private:
    std::map<ReportKind, ReportRailEntry*> entries_;
};

}  // namespace dv
