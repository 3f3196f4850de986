#pragma once

#include "ui/components/dv_pill.h"
#include "ui/icons/dv_icons.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace dv {

// Roles a live table answers beyond Qt's own.
enum TableRole {
    SortKeyRole = Qt::UserRole + 1,  // the column's sort key (QVariant)
    PillToneRole,                    // int(DvPillTone): the cell is drawn as a pill
    RowIdRole,                       // the record's id
    AvatarRole,                      // QString: a round avatar with this text before the cell's text
    SubTextRole,                     // QString: a second, smaller line under the cell's text
    PillTextRole,                    // QString: with PillToneRole, the cell's text and then a pill of this label
};

// One column of a list: its header in both languages, how a row's cell reads,
// sorts and is drawn. Leading/trailing alignment follows the layout direction
// (numbers and amounts take Qt::AlignTrailing).
// Written with designated initializers, leaving out what a column does not use:
//   {.headerAr = "الاسم", .headerEn = "Name", .text = [](const Tenant& t) { return t.fullNameAr; }, .width = 240}
template <typename Row>
struct TableColumn {
    QString headerAr{};
    QString headerEn{};
    std::function<QString(const Row&)> text{};
    std::function<QVariant(const Row&)> sortKey{};  // empty: the text
    Qt::Alignment align = Qt::AlignLeading;
    std::function<std::optional<DvPillTone>(const Row&)> pill{};  // set: the text drawn as a pill of this tone
    std::function<QString(const Row&)> pillText{};                 // set with pill: the text, then a pill of this label
    std::function<std::optional<DvIcon>(const Row&)> icon{};      // set: an icon before the text
    std::function<QString(const Row&)> avatar{};                   // set: a round avatar with this text first
    std::function<QString(const Row&)> subText{};                  // set and not empty: a second line
    int width = 0;                                                  // 0: share the rest
};

}  // namespace dv
