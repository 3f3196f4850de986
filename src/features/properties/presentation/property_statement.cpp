#include "features/properties/presentation/property_statement.h"

#include "features/payments/data/document_branding.h"
#include "features/properties/application/property_insights_providers.h"
#include "features/seam/feature_services.h"
#include "features/settings_branding/application/doc_brand_state.h"
#include "features/settings_branding/presentation/export_options_dialog.h"
#include "features/statements/presentation/statement_dialog.h"
#include "l10n/bi_text.h"

namespace dv {

namespace {

QString itemOf(const LedgerEntry& e) {
    if (e.isPayment())
        return bi(QStringLiteral("السند"), QStringLiteral("Receipt")) + QLatin1Char(' ') + e.receiptNo.value_or(QString()) +
               (e.tenantName ? QStringLiteral(" · ") + *e.tenantName : QString());
    const QString category = CurrentLanguage::isArabic() || !e.categoryEn ? e.categoryAr.value_or(QString()) : *e.categoryEn;
    return e.description && !e.description->isEmpty() ? category + QStringLiteral(" · ") + *e.description : category;
}

StatementData toStatement(const PropertyLedger& ledger) {
    StatementData d{ledger.openingMinor, {}, ledger.totalOutMinor, ledger.totalInMinor, ledger.closingMinor()};
    for (const LedgerEntry& e : ledger.entries) d.lines.push_back({e.date, itemOf(e), e.outMinor, e.inMinor, e.balanceMinor});
    return d;
}

}  // namespace

StatementDialog* openPropertyStatement(FeatureServices& services, const QString& propertyId, const QString& name,
                                       const QString& code, QWidget* parent) {
    const QString title = bi(QStringLiteral("كشف حساب العقار"), QStringLiteral("Property statement"));
    const PropertyInsightsRepository& repo = services.get<PropertyInsightsProviders>().propertyInsightsRepositoryProvider();
    StatementConfig config{.title = title,
                           .subject = name + QStringLiteral(" · ") + code,
                           .fileStem = QStringLiteral("property-statement-") + code,
                           .exportTitle = title + QStringLiteral(" — ") + name,
                           .load = [&repo, propertyId](const QString& from, const QString& to) {
                               return repo.propertyLedger(propertyId, from, to).then([](const Result<PropertyLedger>& r) -> Result<StatementData> {
                                   if (r.isErr()) return r.failure();
                                   return toStatement(r.value());
                               });
                           }};
    if (services.registry().has<DocumentBranding>()) {
        const DocumentBranding* branding = &services.get<DocumentBranding>();
        config.brand = [branding] { return branding->brand(); };
    }
    if (services.registry().has<DocBrandState>()) {
        DocBrandState* state = &services.get<DocBrandState>();
        config.askOptions = [state](QWidget* view, StatementConfig::OptionsAnswer done) { askDocExportOptions(view, *state, std::move(done)); };
    }
    auto* dialog = new StatementDialog(std::move(config), {services.folders(), services.clock(), services.snackBars(), services.opener()}, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

}  // namespace dv
