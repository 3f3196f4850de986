#pragma once

#include "features/settings_branding/presentation/settings_card.h"

#include <memory>
#include <vector>

class QVBoxLayout;

namespace dv {

class AppDatabase;
template <typename T>
class LiveQuery;

// One change-journal row as the audit card shows it.
struct AuditRow {
    QString op;
    QString entityTable;
    std::optional<QString> summaryKey;
    qint64 changedAtMs = 0;
};

// "Audit log": the 30 newest journal rows, live.
class AuditCard final : public SettingsCard {
    Q_OBJECT
public:
    static constexpr int kRows = 30;
    explicit AuditCard(AppDatabase& db, QWidget* parent = nullptr);
    ~AuditCard() override;

    // The shown rows, newest first, each a QWidget named "audit-row".
    QList<QWidget*> rows() const;

private:
    void render();

    std::unique_ptr<LiveQuery<std::vector<AuditRow>>> query_;
    QVBoxLayout* list_;
};

// The dot colour of a journal op: insert success, delete or void danger, else warning.
QColor auditDotColor(const QString& op);

}  // namespace dv
