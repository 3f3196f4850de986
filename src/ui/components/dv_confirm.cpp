#include "ui/components/dv_confirm.h"

#include "l10n/bi_text.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>

namespace dv {

void setConfirmButtons(QPushButton* cancel, QPushButton* yes, ConfirmYes kind) {
    const bool destructive = kind == ConfirmYes::Destructive;
    yes->setProperty("dvButton", destructive ? QStringLiteral("danger") : QStringLiteral("filled"));
    // A button added to a message box is polished already: its new look's rule
    // applies only once it is polished again.
    yes->style()->unpolish(yes);
    yes->style()->polish(yes);
    QPushButton* first = destructive ? cancel : yes;
    first->setDefault(true);
    first->setFocus();
}

void setQuestionText(QMessageBox* box, const QString& text, const QString& informative) {
    // A name in the other script at a line's start must not turn the paragraph round.
    box->setText(inUiDirection(text));
    if (!informative.isEmpty()) box->setInformativeText(inUiDirection(informative));
    // Spoken without the mark.
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) label->setAccessibleName(text);
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) label->setAccessibleName(informative);
}

QString backLabel() { return bi(QStringLiteral("رجوع"), QStringLiteral("Back")); }

QMessageBox* askToConfirm(QWidget* parent, const QString& title, const QString& text, const QString& yesLabel,
                          ConfirmYes kind, std::function<void()> onYes, const QString& noLabel) {
    auto* box = new QMessageBox(QMessageBox::NoIcon, title, QString(), QMessageBox::NoButton, parent);
    setQuestionText(box, text);
    const QString no = noLabel.isEmpty() ? bi(QStringLiteral("إلغاء"), QStringLiteral("Cancel")) : noLabel;
    QPushButton* cancel = box->addButton(no, QMessageBox::RejectRole);
    QPushButton* yes = box->addButton(yesLabel, QMessageBox::AcceptRole);
    setConfirmButtons(cancel, yes, kind);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(yes, &QPushButton::clicked, parent, std::move(onYes));
    box->open();
    return box;
}

}  // namespace dv
