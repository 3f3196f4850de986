/*
 * Turns a property's ledger into what the shared statement dialog needs: a configuration of texts,
 * columns and a loader. Opening the dialog builds the configuration; the loader then fetches the
 * ledger for a date range and maps its entries to statement lines. Amounts and balances come from
 * the ledger, and just the item text is composed here.
 */
#include "features/properties/presentation/property_statement.h"

#include "core/async/continue_on.h"
#include "features/properties/data/property_insights_repository.h"
#include "features/seam/feature_services.h"
#include "features/statements/presentation/open_statement.h"
#include "l10n/bi_text.h"
#include "ui/vat_basis_labels.h"

#include <QCoreApplication>

namespace dv {

QString propertyLedgerItem(const LedgerEntry& e) {
    // A payment is named by its receipt and tenant, any other entry by its category and
    // description; missing parts become empty text.
    if (e.isPayment())
        return bi(QStringLiteral("السند"), QStringLiteral("Receipt")) + QLatin1Char(' ') + e.receiptNo.value_or(QString()) +
               QStringLiteral(" · ") + e.tenantName.value_or(QString());
    const QString ar = e.categoryAr.value_or(QString());
    // A missing English category falls back to the Arabic one.
    const QString category = CurrentLanguage::localeName() == QLatin1String("ar") ? ar : e.categoryEn.value_or(ar);
    return category + QStringLiteral(" — ") + e.description.value_or(QString());
}

StatementData propertyStatementData(const PropertyLedger& ledger) {
    // Filled by position: opening, lines, total in, total out, closing.
    StatementData d{ledger.openingMinor, {}, ledger.totalInMinor, ledger.totalOutMinor, ledger.closingMinor()};
    d.lines.reserve(ledger.entries.size());
    for (const LedgerEntry& e : ledger.entries)
        d.lines.push_back({e.date, propertyLedgerItem(e), e.inMinor, e.outMinor, e.balanceMinor});
    return d;
}

StatementConfig propertyStatementConfig(const PropertyInsightsRepository& insights, const QString& propertyId,
                                        const QString& name, const QString& code) {
    const QString title = bi(QStringLiteral("كشف حساب العقار"), QStringLiteral("Property statement"));
    // The texts are fixed in the language of this moment, whereas rightToLeft asks for the
    // language again at each call.
    return {.title = title,
            .subject = name + QStringLiteral(" · ") + code,
            .fileStem = statementFileStem(QStringLiteral("property-statement-"), code),
            .exportTitle = title + QStringLiteral(" — ") + name,
            .columns = {.first = bi(QStringLiteral("مقبوضات"), QStringLiteral("Money in")),
                        .second = withVatBasis(bi(QStringLiteral("مصروفات"), QStringLiteral("Expenses")), VatBasis::Excluded),
                        .balance = bi(QStringLiteral("الصافي"), QStringLiteral("Net")),
                        .firstTone = StatementTone::Success,
                        .secondTone = StatementTone::Expense,
                        .danger = StatementDanger::BelowZero},
            .load = [&insights, propertyId](const QString& from, const QString& to) {
                // The loader copies the property id but refers to the repository, which must
                // outlive the configuration. The continuation hangs on the application object; it
                // captures nothing and touches no widget.
                return continueOn(insights.propertyLedger(propertyId, from, to), QCoreApplication::instance(),
                    [](const Result<PropertyLedger>& r) -> Result<StatementData> {
                        // A failure is passed on unchanged, so the dialog receives the reason
                        // instead of an empty statement.
                        if (r.isErr()) return r.failure();
                        return propertyStatementData(r.value());
                    });
            },
            .rightToLeft = [] { return CurrentLanguage::localeName() == QLatin1String("ar"); }};
}

StatementDialog* openPropertyStatement(FeatureServices& services, const QString& propertyId, const QString& name,
                                       const QString& code, QWidget* parent) {
    return openStatementDialog(
        services, propertyStatementConfig(services.get<PropertyInsightsRepository>(), propertyId, name, code), parent);
}

}  // namespace dv
