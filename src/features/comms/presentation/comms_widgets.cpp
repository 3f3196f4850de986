#include "features/comms/presentation/comms_widgets.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>

#include "ui/theme/dv_theme.h"

namespace dv {

ClickableRow::ClickableRow(QWidget* parent) : QFrame(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(false);
}

void ClickableRow::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
    QFrame::mouseReleaseEvent(e);
}

void ClickableRow::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) emit clicked();
    else QFrame::keyPressEvent(e);
}

void ClickableRow::enterEvent(QEnterEvent* e) {
    setStyleSheet(QStringLiteral("dv--ClickableRow { background: %1; border-radius: 6px; }").arg(DvTheme::tokens().primarySoft.name()));
    QFrame::enterEvent(e);
}

void ClickableRow::leaveEvent(QEvent* e) {
    setStyleSheet({});
    QFrame::leaveEvent(e);
}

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
        const auto& t = DvTheme::tokens();
        b->setStyleSheet(QStringLiteral("QPushButton:checked { background: %1; border: 1px solid %2; font-weight: 600; }")
                             .arg(t.primarySoft.name(), t.primary.name()));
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
