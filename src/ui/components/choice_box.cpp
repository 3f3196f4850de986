#include "ui/components/choice_box.h"

#include "l10n/bi_text.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <algorithm>

namespace dv {

void fillNameChoices(QComboBox* box, const QStringList& names, const std::optional<QString>& chosen) {
    QSignalBlocker block(box);
    box->clear();
    box->addItem(bi(QStringLiteral("الكل"), QStringLiteral("All")));
    for (const QString& name : names) box->addItem(name, name);
    box->setCurrentIndex(chosen ? std::max(0, box->findData(*chosen)) : 0);
}

}  // namespace dv
