#pragma once

#include "core/db/live_query.h"
#include "core/db/tables/message_templates_table.h"

#include <QWidget>

#include <memory>
#include <vector>

class QButtonGroup;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace dv {

class FeatureServices;

// The templates of one language, grouped by audience; a row opens the editor.
class TemplatesTab final : public QWidget {
    Q_OBJECT
public:
    explicit TemplatesTab(FeatureServices& services, QWidget* parent = nullptr);

    void setLanguage(const QString& locale);
    const QString& language() const { return locale_; }
    // The editor of the template with this id, opened modally.
    void openEditor(const QString& id);

private:
    void rebuild();

    FeatureServices& services_;
    std::unique_ptr<LiveQuery<std::vector<MessageTemplate>>> templates_;
    QString locale_ = QStringLiteral("ar");
    QButtonGroup* languages_;
    QStackedWidget* stack_;
    QLabel* error_;
    QVBoxLayout* groups_;
};

}  // namespace dv
