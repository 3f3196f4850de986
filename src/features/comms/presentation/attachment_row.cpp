#include "features/comms/presentation/attachment_row.h"

#include "core/os/system_opener.h"
#include "l10n/bi_text.h"
#include "ui/components/snack_bars.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace dv {

AttachmentRow::AttachmentRow(const QString& path, SystemOpener& opener, SnackBars& snackBars, QWidget* parent) : QFrame(parent) {
    setProperty("dvCard", true);
    setObjectName(QStringLiteral("attachmentRow"));
    auto* col = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    const QString name = path.split(QRegularExpression(QStringLiteral("[/\\\\]"))).last();
    auto* file = new QLabel(QStringLiteral("PDF  ") + fontMetrics().elidedText(name, Qt::ElideMiddle, 220));
    file->setToolTip(name);
    auto* copy = new QPushButton(bi(QStringLiteral("نسخ مسار الملف"), QStringLiteral("Copy file path")));
    copy->setObjectName(QStringLiteral("copyPath"));
    copy->setProperty("dvButton", QStringLiteral("text"));
    auto* reveal = new QPushButton(bi(QStringLiteral("فتح المجلد"), QStringLiteral("Open folder")));
    reveal->setObjectName(QStringLiteral("openFolder"));
    reveal->setProperty("dvButton", QStringLiteral("text"));
    row->addWidget(file, 1);
    row->addWidget(copy);
    row->addWidget(reveal);
    col->addLayout(row);
    auto* note = new QLabel(bi(QStringLiteral("واتساب لا يستقبل الملفات عبر الرابط — اسحب ملف PDF إلى المحادثة بعد فتحها."),
                               QStringLiteral("WhatsApp links can't carry files — drag the PDF into the chat after it opens.")));
    note->setWordWrap(true);
    note->setProperty("dvTone", QStringLiteral("subtle"));
    col->addWidget(note);
    connect(copy, &QPushButton::clicked, this, [path] { QApplication::clipboard()->setText(path); });
    connect(reveal, &QPushButton::clicked, this, [path, &opener, &snackBars] {
        try {
            opener.revealInFolder(path);
        } catch (const std::exception&) {
            snackBars.show(bi(QStringLiteral("تعذّر فتح المجلد"), QStringLiteral("Could not open the folder")));
        }
    });
}

}  // namespace dv
