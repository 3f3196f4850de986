#include "features/comms/presentation/comms_widgets.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

namespace dv {

QWidget* segmentedSwitch(QButtonGroup* group, const QList<QPair<QString, QString>>& segments) {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (const auto& [label, value] : segments) {
        auto* b = new QPushButton(label);
        b->setCheckable(true);
        b->setProperty("value", value);
        b->setObjectName(QStringLiteral("segment-") + value);
        group->addButton(b);
        row->addWidget(b);
    }
    return box;
}

QLabel* toneLabel(const QString& text, const QColor& color) {
    auto* l = new QLabel(text);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    return l;
}

QString oneLine(QString text, const QString& joiner) {
    static const QRegularExpression breaks(QStringLiteral("\\r\\n|\\r|\\n"));
    return text.replace(breaks, joiner);
}

}  // namespace dv
