#include "ui/components/dv_confirm.h"

#include "l10n/bi_text.h"

#include <QMessageBox>
#include <QPushButton>

namespace dv {

void setConfirmYesLook(QPushButton* yes, ConfirmYes kind) {
    yes->setProperty("dvButton", kind == ConfirmYes::Destructive ? QStringLiteral("danger") : QStringLiteral("filled"));
}

QMessageBox* askToConfirm(QWidget* parent, const QString& title, const QString& text, const QString& yesLabel,
                          ConfirmYes kind, std::function<void()> onYes) {
    auto* box = new QMessageBox(QMessageBox::NoIcon, title, text, QMessageBox::NoButton, parent);
    box->addButton(bi(QStringLiteral("إلغاء"), QStringLiteral("Cancel")), QMessageBox::RejectRole);
    QPushButton* yes = box->addButton(yesLabel, QMessageBox::AcceptRole);
    setConfirmYesLook(yes, kind);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(yes, &QPushButton::clicked, parent, std::move(onYes));
    box->open();
    return box;
}

}  // namespace dv
