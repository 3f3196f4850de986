#pragma once

#include "ui/icons/dv_icons.h"

#include <QString>

#include <vector>

namespace dv {

// A kind of record the palette finds, in chip order.
struct SearchKind {
    QString table;
    QChar letter;  // the "c:" prefix
    DvIcon icon;
    QString labelAr;
    QString labelEn;
    QString label() const;
};

const std::vector<SearchKind>& searchKinds();
const SearchKind* searchKindOf(const QString& table);
const SearchKind* searchKindOfLetter(QChar letter);  // lower-cased first

}  // namespace dv
