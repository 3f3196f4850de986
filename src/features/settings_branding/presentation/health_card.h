#pragma once

#include "features/backup/application/integrity_service.h"
#include "features/backup/domain/integrity_report.h"

#include <QFrame>

#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace dv {

class DvPill;
class ProgressRing;

// The label of an integrity check; an unknown key gets the last label.
QString integrityCheckLabel(const QString& key);

// "Data health": runs the integrity checks when it appears, lists each
// check's findings and offers "Repair" while something can be repaired.
class HealthCard final : public QFrame {
    Q_OBJECT
public:
    HealthCard(const IntegrityService& integrity, IntegrityService::Rebuild rebuildSearchIndex,
               QWidget* parent = nullptr);

    bool busy() const { return busy_; }
    const std::optional<IntegrityReport>& report() const { return report_; }
    DvPill* pill() const { return pill_; }
    QPushButton* repairButton() const { return repair_; }
    QToolButton* checkButton() const { return check_; }
    QLabel* errorLine() const { return error_; }
    // The lines of the report, each a QWidget named "health-<key>".
    QList<QWidget*> lines() const;

    void checkNow();
    void repair();

private:
    void run(QFuture<Result<IntegrityReport>> work);
    void finish(const std::optional<IntegrityReport>& report, const QString& error);
    void setBusy(bool busy);
    void render();

    const IntegrityService& integrity_;
    IntegrityService::Rebuild rebuild_;
    std::optional<IntegrityReport> report_;
    bool busy_ = false;
    DvPill* pill_;
    QPushButton* repair_;
    QToolButton* check_;
    ProgressRing* ring_;
    QProgressBar* progress_;
    QLabel* checkedAt_;
    QLabel* error_;
    QVBoxLayout* lines_;
};

}  // namespace dv
