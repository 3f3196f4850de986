/*
 * Describes the owners table as data: a column holds its two headings and small functions that
 * read one row for its text, sort key, tag or tone. Two further functions translate between a
 * column's position and OwnerSortColumn. Positions are simply the order of the list ownerColumns
 * returns, so adding or moving a column also means changing the switch in ownerSortOf and the
 * bound in ownerColumnOf.
 */
#include "features/owners/presentation/owner_columns.h"

#include "core/domain/money.h"
#include "core/formatting/money_text.h"
#include "features/owners/presentation/owner_labels.h"
#include "l10n/left_to_right.h"

namespace dv {

namespace {

// Keeps a sort key a number rather than its text; as text, "10" would come before "9".
QVariant figure(std::int64_t n) { return QVariant::fromValue<qint64>(n); }

}  // namespace

// Amounts stay in minor units in the row and become Money only for display, so their sort keys are
// exact integers.
std::vector<TableColumn<OwnerRowData>> ownerColumns() {
    using Row = OwnerRowData;
    return {
        {.headerAr = QStringLiteral("المالك"), .headerEn = QStringLiteral("Owner"),
         .text = [](const Row& r) { return r.owner.name; },
         .tag = [](const Row& r) -> std::optional<CellTag> {
             // No tag at all, rather than an empty one, for an owner that is not the default.
             if (!r.owner.isDefault) return std::nullopt;
             return CellTag{defaultOwnerLabel(), DvPillTone::muted};
         },
         .name = true, .width = 260},
        {.headerAr = QStringLiteral("رقم الجوال"), .headerEn = QStringLiteral("Mobile number"),
         .text = [](const Row& r) { return r.owner.phone && !r.owner.phone->isEmpty() ? leftToRightEmbedded(*r.owner.phone) : QStringLiteral("—"); },
         .tone = alwaysTone(CellTone::muted), .whole = true},
        {.headerAr = QStringLiteral("العقارات"), .headerEn = QStringLiteral("Properties"),
         .text = [](const Row& r) { return QString::number(r.propertiesCount); },
         .sortKey = [](const Row& r) { return figure(r.propertiesCount); }, .align = Qt::AlignTrailing},
        {.headerAr = QStringLiteral("الوحدات"), .headerEn = QStringLiteral("Units"),
         .text = [](const Row& r) { return QString::number(r.unitsCount); },
         .sortKey = [](const Row& r) { return figure(r.unitsCount); }, .align = Qt::AlignTrailing},
        {.headerAr = QStringLiteral("العقود"), .headerEn = QStringLiteral("Contracts"),
         .text = [](const Row& r) { return QString::number(r.activeContracts); },
         .sortKey = [](const Row& r) { return figure(r.activeContracts); }, .align = Qt::AlignTrailing},
        {.headerAr = QStringLiteral("المحصَّل"), .headerEn = QStringLiteral("Collected"),
         .text = [](const Row& r) { return formatMoneyPlain(Money(r.collectedMinor)); },
         .sortKey = [](const Row& r) { return figure(r.collectedMinor); }, .align = Qt::AlignTrailing, .width = 140},
        {.headerAr = QStringLiteral("متأخرات"), .headerEn = QStringLiteral("Overdue"),
         .text = [](const Row& r) { return formatMoneyPlainOrDash(Money(r.overdueMinor)); },
         .sortKey = [](const Row& r) { return figure(r.overdueMinor); }, .align = Qt::AlignTrailing,
         .tone = [](const Row& r) -> std::optional<CellTone> { return r.overdueMinor > 0 ? CellTone::danger : CellTone::subtle; },
         .width = 140},
    };
}

// Position 1, the mobile number, and positions outside the table give nullopt.
std::optional<OwnerSortColumn> ownerSortOf(int column) {
    switch (column) {
    case 0: return OwnerSortColumn::Name;
    case 2: return OwnerSortColumn::Properties;
    case 3: return OwnerSortColumn::Units;
    case 4: return OwnerSortColumn::Contracts;
    case 5: return OwnerSortColumn::Collected;
    case 6: return OwnerSortColumn::Overdue;
    default: return std::nullopt;
    }
}

// Inverts ownerSortOf by trying the positions in turn, so the mapping is written in one place. For
// Collected, 0 to 4 do not match and 5 is returned; position 1 yields nullopt, which equals no
// sort value.
int ownerColumnOf(OwnerSortColumn sort) {
    for (int c = 0; c < 7; ++c)
        if (ownerSortOf(c) == sort) return c;
    // Reached only for a value the switch does not map; the name column stands in.
    return 0;
}

}  // namespace dv
