#include "features/tenants/presentation/tenant_statement.h"

#include "features/payments/data/document_branding.h"

#include "core/formatting/person_text.h"
#include "features/seam/feature_services.h"
#include "features/settings_branding/application/doc_brand_state.h"
#include "features/settings_branding/presentation/export_options_dialog.h"
#include "features/tenants/data/tenant_insights_repository.h"
#include "l10n/bi_text.h"

namespace dv {

namespace {

QString itemOf(const TenantLedgerEntry& e) {
    if (e.kind == QStringLiteral("charge"))
        return bi(QStringLiteral("القسط "), QStringLiteral("Installment ")) + QString::number(e.installmentSeq.value_or(0)) +
               QStringLiteral(" · ") + e.contractNo;
    return bi(QStringLiteral("السند"), QStringLiteral("Receipt")) + QLatin1Char(' ') + e.receiptNo.value_or(QString()) +
           QStringLiteral(" · ") + e.contractNo;
}

StatementData toStatement(const TenantLedger& ledger) {
    StatementData d{ledger.openingMinor, {}, ledger.totalDebitMinor, ledger.totalCreditMinor, ledger.closingMinor};
    for (const TenantLedgerEntry& e : ledger.entries) d.lines.push_back({e.date, itemOf(e), e.debitMinor, e.creditMinor, e.balanceMinor});
    return d;
}

}  // namespace

StatementConfig tenantStatementConfig(const TenantInsightsRepository& insights, const Tenant& tenant) {
    const QString title = bi(QStringLiteral("كشف حساب المستأجر"), QStringLiteral("Tenant statement"));
    const QString id = tenant.id;
    return {.title = title,
            .subject = tenant.fullNameAr,
            .fileStem = QStringLiteral("tenant-statement-") + id.left(8),
            .exportTitle = title + QStringLiteral(" — ") + addressedNameAr(tenant.salutation, tenant.fullNameAr),
            .load = [&insights, id](const QString& from, const QString& to) {
                return insights.tenantLedger(id, from, to).then([](const Result<TenantLedger>& r) -> Result<StatementData> {
                    if (r.isErr()) return r.failure();
                    return toStatement(r.value());
                });
            }};
}

StatementDialog* openTenantStatement(FeatureServices& services, const Tenant& tenant, QWidget* parent) {
    StatementConfig config = tenantStatementConfig(services.get<TenantInsightsRepository>(), tenant);
    // The office's letterhead when the run serves one (tests may not).
    if (services.registry().has<DocumentBranding>()) {
        const DocumentBranding* branding = &services.get<DocumentBranding>();
        config.brand = [branding] { return branding->brand(); };
    }
    // The signature and stamp question before a PDF, when the run keeps the office's brand.
    if (services.registry().has<DocBrandState>()) {
        DocBrandState* state = &services.get<DocBrandState>();
        config.askOptions = [state](QWidget* view, StatementConfig::OptionsAnswer done) {
            askDocExportOptions(view, *state, std::move(done));
        };
    }
    auto* dialog = new StatementDialog(std::move(config),
                                       {services.folders(), services.clock(), services.snackBars(), services.opener()}, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

}  // namespace dv
