#pragma once

#include "ui/components/dv_pill.h"
#include "ui/icons/dv_icons.h"

#include <QColor>
#include <QList>
#include <QMetaType>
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
    SubTextRole,                     // QString: a second, smaller line under the cell's text (or its pill)
    TagRole,                         // QString: a pill with this label after the cell's text
    TagToneRole,                     // int(DvPillTone) of the TagRole pill
    PillTextRole,                    // QString: with PillToneRole, the cell's text and then a pill of this label
    SubToneRole,                     // int(CellTone): the second line's colour (default subtle)
    ActionsRole,                     // QList<CellAction>: buttons drawn at the cell's trailing side
    SubCodeRole,                     // bool: the second line is a record code, drawn in the code face
    WholeRole,                       // bool: a figure read from the start (a date, a record number, a phone): never cut
    ElideRole,                       // int(Qt::TextElideMode): where a cut text gives way; absent: at its end
    NameRole,                        // bool: a name (a person, a unit): gives way after descriptions, still telling rows apart
};

// A small pill after a cell's text ("Default").
struct CellTag {
    QString label;
    DvPillTone tone = DvPillTone::muted;
};

// A text colour from the theme's tokens, read when the cell is painted.
enum class CellTone { primary, muted, subtle, success, warning, danger, expense };

// A column's tone for every row: `.tone = alwaysTone(CellTone::muted)`.
inline auto alwaysTone(CellTone tone) {
    return [tone](const auto&) -> std::optional<CellTone> { return tone; };
}

// A button drawn inside a cell: an icon with a tooltip, or, with a label, a
// filled text button. A press reaches DvLiveTable::actionTriggered with `key`.
struct CellAction {
    QString key;
    DvIcon icon = DvIcon::Add;
    QString tooltip{};
    QString label{};  // set: a filled button with this text in place of the icon
    CellTone tone = CellTone::muted;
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
    std::function<std::optional<CellTag>(const Row&)> tag{};        // set: a pill after the text
    std::function<std::optional<CellTone>(const Row&)> tone{};      // set: the text's colour
    std::function<std::optional<CellTone>(const Row&)> subTone{};   // set: the second line's colour
    std::function<std::optional<QColor>(const Row&)> dot{};         // set: a small filled dot before the text
    std::function<QString(const Row&)> toolTip{};                  // set and not empty: the cell's tooltip
    bool semiBold = false;
    std::function<bool(const Row&)> struck{};                       // set and true: the text struck through
    std::function<QList<CellAction>(const Row&)> actions{};         // set: buttons at the trailing side
    bool monospace = false;                                         // the text is a record code, in the code face
    bool codeSubText = false;                                       // the second line is a record code
    bool whole = false;                                             // a figure read from its start (a date, a number, a phone): never cut
    bool name = false;                                              // a name (a person, a unit, a property; set by an avatar too):
                                                                    // short of room it gives way after the other texts
    int width = 0;                                                  // 0: share the rest
    // Set on every column of a table: its width is shared by these weights at any width
    // that gives each column what it needs (a pill, a figure, a header); short of that, those
    // columns keep their need and the others share the rest by weight.
    int weight = 0;
    // Middle: rows that differ only at the end (a month, a unit under one property) still read apart when cut.
    Qt::TextElideMode elide = Qt::ElideRight;
};

// The token colour of a tone under the current theme.
QColor cellToneColor(CellTone tone);

}  // namespace dv

Q_DECLARE_METATYPE(dv::CellAction)
