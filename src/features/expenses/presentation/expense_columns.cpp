#include "features/expenses/presentation/expense_columns.h"

#include "core/domain/money.h"
#include "core/formatting/dual_date.h"
#include "core/formatting/money_text.h"
#include "l10n/bi_text.h"
#include "ui/vat_basis_labels.h"

namespace dv {

QString categoryName(const QString& nameAr, const std::optional<QString>& nameEn) {
    return bi(nameAr, nameEn.value_or(nameAr));
}

// The columns take what their texts need (the date whole while the room allows), so
// a short column never holds room a cut date or description could use.
std::vector<TableColumn<ExpenseListItem>> expenseColumns() {
    using Row = ExpenseListItem;
    const auto muted = alwaysTone(CellTone::muted);
    return {
        {.headerAr = QStringLiteral("التاريخ"), .headerEn = QStringLiteral("Date"),
         .text = [](const Row& r) { return shortDateCellLine(r.expense.expenseDate, 0); },
         .sortKey = [](const Row& r) { return r.expense.expenseDate; },
         .subText = [](const Row& r) { return shortDateCellLine(r.expense.expenseDate, 1); }, .tone = muted, .whole = true},
        {.headerAr = QStringLiteral("التصنيف"), .headerEn = QStringLiteral("Category"),
         .text = [](const Row& r) { return categoryName(r.category.nameAr, r.category.nameEn); },
         .sortKey = [](const Row& r) { return r.category.nameAr; }, .tone = muted},
        {.headerAr = QStringLiteral("الوصف"), .headerEn = QStringLiteral("Description"),
         .text = [](const Row& r) { return r.expense.description; },
         .icon = [](const Row& r) -> std::optional<DvIcon> {
             if (r.expense.maintenanceTicketId) return DvIcon::Maintenance;
             return std::nullopt;
         },
         .toolTip = [](const Row& r) {
             return r.expense.maintenanceTicketId ? bi(QStringLiteral("مرتبط بطلب صيانة"), QStringLiteral("Linked to a maintenance ticket"))
                                                  : QString();
         },
         .elide = Qt::ElideMiddle},  // bills of one kind differ at the end ("— November", "— December")
        {.headerAr = QStringLiteral("الوحدة"), .headerEn = QStringLiteral("Unit"),
         // The unit under its building, whole: the building's name gives way before the unit's kind and number.
         .text = [](const Row& r) { return r.propertyName.value_or(QStringLiteral("—")); },
         .subText = [](const Row& r) { return r.nodeName.value_or(QString()); },
         .tone = muted, .name = true},
        {.headerAr = QStringLiteral("المستفيد"), .headerEn = QStringLiteral("Payee"),
         .text = [](const Row& r) { return r.expense.payee.value_or(QStringLiteral("—")); },
         .tone = [](const Row& r) -> std::optional<CellTone> { return r.expense.payee ? CellTone::muted : CellTone::subtle; },
         .name = true},
        {.headerAr = withVatBasis(QStringLiteral("المبلغ"), VatBasis::Included, true),
         .headerEn = withVatBasis(QStringLiteral("Amount"), VatBasis::Included, false),
         .text = [](const Row& r) { return formatMoneyPlain(Money(r.spentMinor())); },
         .sortKey = [](const Row& r) { return QVariant::fromValue<qint64>(r.spentMinor()); },
         .align = Qt::AlignTrailing,
         .tone = alwaysTone(CellTone::expense)},
        // The row's button: kept in view, the names giving way first.
        {.headerAr = QString(), .headerEn = QString(),
         .align = Qt::AlignTrailing,
         .actions = [](const Row&) {
             return QList<CellAction>{{.key = QStringLiteral("delete"), .icon = DvIcon::Delete, .tooltip = bi(QStringLiteral("حذف"), QStringLiteral("Delete"))}};
         }},
    };
}

}  // namespace dv
