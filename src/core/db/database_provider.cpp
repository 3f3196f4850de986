#include "core/db/database_provider.h"

#include "core/db/db_session.h"
#include "core/db/planner_statistics.h"
#include "core/db/schema/migration_executor.h"
#include "core/db/schema/migration_strategy.h"
#include "core/db/schema/schema_snapshot.h"
#include "core/db/tables/app_database_tables.h"
#include "core/security/secret_bytes.h"
#include "core/time/clock.h"

namespace dv {
namespace {

// The schema steps speak to the worker's session through this adapter. The
// open sequence runs before any job, so plain BEGIN/COMMIT are safe here.
class SessionExecutor final : public MigrationExecutor {
public:
    explicit SessionExecutor(DbSession& s) : s_(s) {}
    void exec(const QString& sql, const std::vector<SqlValue>& binds) override { s_.executeOnce(sql, binds); }
    SqlRows query(const QString& sql, const std::vector<SqlValue>& binds) override { return s_.select(sql, binds); }

private:
    DbSession& s_;
};

// Indexes that only make reads faster. They are made at every opening and are
// not part of the schema: no version step creates or compares them.
const char* const kPerformanceIndexes[] = {
    "CREATE INDEX IF NOT EXISTS idx_perf_property_nodes_property ON property_nodes (property_id)",
    "CREATE INDEX IF NOT EXISTS idx_perf_contract_units_node ON contract_units (node_id)",
    "CREATE INDEX IF NOT EXISTS idx_perf_contract_units_contract ON contract_units (contract_id)",
    "CREATE INDEX IF NOT EXISTS idx_perf_contract_tenants_contract ON contract_tenants (contract_id)",
    // A tenant's live links in tenant order, the tenants list's one pass over them.
    "CREATE INDEX IF NOT EXISTS idx_perf_contract_tenants_tenant ON contract_tenants (tenant_id, contract_id) "
    "WHERE deleted_at IS NULL",
    // What the lists read of a contract they reach by id, from the index alone.
    "CREATE INDEX IF NOT EXISTS idx_perf_contracts_terms ON contracts "
    "(id, status, start_date, end_date, rent_amount_minor, deleted_at)",
    // A tenant's phone for the lists and the tenants report, primary first.
    "CREATE INDEX IF NOT EXISTS idx_perf_tenant_phones_tenant ON tenant_phones (tenant_id, is_primary, number_display) "
    "WHERE deleted_at IS NULL",
    // The open installments only: overdue figures read the few that fell due
    // unpaid instead of every installment. Statements name it (INDEXED BY)
    // where the planner would take the wider live index below.
    "CREATE INDEX IF NOT EXISTS idx_perf_installments_open ON installments "
    "(due_date, contract_id, base_amount_minor, vat_amount_minor, paid_amount_minor) "
    "WHERE deleted_at IS NULL AND cancelled_at IS NULL AND paid_amount_minor < base_amount_minor + vat_amount_minor",
    // Collected amounts per contract from the index alone.
    "CREATE INDEX IF NOT EXISTS idx_perf_payments_counted ON payments (contract_id, amount_minor) "
    "WHERE deleted_at IS NULL AND voided_at IS NULL",
    "CREATE INDEX IF NOT EXISTS idx_perf_expenses_date ON expenses (expense_date)",
    // Live expenses by category, newest day first within one: the expenses
    // list in category order reads its window's categories only.
    "CREATE INDEX IF NOT EXISTS idx_perf_expenses_category ON expenses (category_id, expense_date) WHERE deleted_at IS NULL",
    // A contract's installments and a payment's allocations: recording, voiding
    // and the statement read a handful of rows instead of the whole table.
    "CREATE INDEX IF NOT EXISTS idx_perf_installments_contract ON installments (contract_id)",
    "CREATE INDEX IF NOT EXISTS idx_perf_payment_allocations_payment ON payment_allocations (payment_id)",
    // Live installments by due date, with what the payments worklist and
    // summary read: the worklist comes in order, the summary from the index alone.
    "CREATE INDEX IF NOT EXISTS idx_perf_installments_live ON installments "
    "(due_date, contract_id, base_amount_minor, vat_amount_minor, paid_amount_minor, seq_no, id) "
    "WHERE deleted_at IS NULL AND cancelled_at IS NULL",
    // The receipts list in its order, and the month's collected amount from the index alone.
    "CREATE INDEX IF NOT EXISTS idx_perf_payments_listed ON payments (paid_on, created_at, voided_at, amount_minor) "
    "WHERE deleted_at IS NULL",
    // Reports and the dashboard. Counted payments by day with what the money
    // sums read (the condition's columns too, so the sums stay in the index).
    "CREATE INDEX IF NOT EXISTS idx_perf_payments_counted_on ON payments "
    "(paid_on, amount_minor, contract_id, deleted_at, voided_at) WHERE deleted_at IS NULL AND voided_at IS NULL",
    // Output VAT: installments carrying VAT, their allocations, and the
    // allocation's payment by id, each read from its index alone.
    "CREATE INDEX IF NOT EXISTS idx_perf_installments_vat ON installments (id, base_amount_minor, vat_amount_minor) "
    "WHERE vat_amount_minor <> 0",
    "CREATE INDEX IF NOT EXISTS idx_perf_payment_allocations_installment ON payment_allocations "
    "(installment_id, payment_id, amount_minor, deleted_at) WHERE deleted_at IS NULL",
    "CREATE INDEX IF NOT EXISTS idx_perf_payments_counted_id ON payments "
    "(id, paid_on, contract_id, deleted_at, voided_at) WHERE deleted_at IS NULL AND voided_at IS NULL",
    // Live expenses by date with their amounts: money out per month and input VAT.
    "CREATE INDEX IF NOT EXISTS idx_perf_expenses_live_amounts ON expenses "
    "(expense_date, amount_minor, vat_amount_minor, property_id, deleted_at) WHERE deleted_at IS NULL",
    // Active contracts by end date: the dashboard's expiring count and list.
    "CREATE INDEX IF NOT EXISTS idx_perf_contracts_active_end ON contracts "
    "(end_date, start_date, id, deleted_at, status) WHERE deleted_at IS NULL AND status = 'active'",
    // The contracts that hold their units (active, or renewed until their end)
    // by end date: the units occupied today from the index alone.
    "CREATE INDEX IF NOT EXISTS idx_perf_contracts_holding_end ON contracts "
    "(end_date, start_date, id, deleted_at, status) WHERE deleted_at IS NULL AND status IN ('active', 'renewed')",
    // Live installments paid beyond their amount, usually none: with the open
    // ones they are all that a sum of what remains due has to read.
    "CREATE INDEX IF NOT EXISTS idx_perf_installments_overpaid ON installments (due_date) "
    "WHERE deleted_at IS NULL AND cancelled_at IS NULL AND paid_amount_minor > base_amount_minor + vat_amount_minor",
    // The units live expenses were spent on, for the expense list's names,
    // without reading every expense.
    "CREATE INDEX IF NOT EXISTS idx_perf_expenses_live_node ON expenses (node_id) "
    "WHERE deleted_at IS NULL AND node_id IS NOT NULL",
    // Tenants and owners: what one contract still owes and what it collected,
    // read from the index alone (the tenants list sorted by what is owed, the
    // owners' sums per contract); and a contract's "property — unit" names.
    "CREATE INDEX IF NOT EXISTS idx_perf_installments_open_by_contract ON installments "
    "(contract_id, due_date, base_amount_minor, vat_amount_minor, paid_amount_minor, deleted_at, cancelled_at) "
    "WHERE deleted_at IS NULL AND cancelled_at IS NULL AND paid_amount_minor < base_amount_minor + vat_amount_minor",
    "CREATE INDEX IF NOT EXISTS idx_perf_payments_counted_by_contract ON payments "
    "(contract_id, amount_minor, deleted_at, voided_at) WHERE deleted_at IS NULL AND voided_at IS NULL",
    "CREATE INDEX IF NOT EXISTS idx_perf_contract_units_live ON contract_units (contract_id, node_id, deleted_at) "
    "WHERE deleted_at IS NULL",
    "CREATE INDEX IF NOT EXISTS idx_perf_property_nodes_names ON property_nodes (id, property_id, name)",
    "CREATE INDEX IF NOT EXISTS idx_perf_properties_names ON properties (id, owner_id, deleted_at, name)",
    // An owner's live properties and their live nodes: the owners list's
    // figures of the owners it shows (the nodes' table rows are not read).
    "CREATE INDEX IF NOT EXISTS idx_perf_properties_by_owner ON properties (owner_id, id) WHERE deleted_at IS NULL",
    "CREATE INDEX IF NOT EXISTS idx_perf_property_nodes_live_by_property ON property_nodes (property_id, id) "
    "WHERE deleted_at IS NULL",
    // A tenant's live links and a contract's live tenants from the index alone
    // (the partial indexes above leave deleted_at to the table).
    "CREATE INDEX IF NOT EXISTS idx_perf_contract_tenants_by_tenant ON contract_tenants "
    "(tenant_id, contract_id, deleted_at) WHERE deleted_at IS NULL",
    "CREATE INDEX IF NOT EXISTS idx_perf_contract_tenants_by_contract ON contract_tenants "
    "(contract_id, tenant_id, deleted_at) WHERE deleted_at IS NULL",
    "CREATE INDEX IF NOT EXISTS idx_perf_tenants_live ON tenants (id, deleted_at, archived_at)",
    // From a property down to the contracts on its units, from the index alone.
    "CREATE INDEX IF NOT EXISTS idx_perf_property_nodes_by_property ON property_nodes (property_id, id)",
    "CREATE INDEX IF NOT EXISTS idx_perf_contract_units_by_node ON contract_units (node_id, contract_id, deleted_at) "
    "WHERE deleted_at IS NULL",
    // Whether a node has a live child: a unit is a node without one.
    "CREATE INDEX IF NOT EXISTS idx_perf_property_nodes_live_children ON property_nodes (parent_id, deleted_at) "
    "WHERE deleted_at IS NULL AND parent_id IS NOT NULL",
    // Reports read per row: a contract's first live primary link in rowid
    // order, and the tenant's name and the contract's number by id, each from
    // a small index instead of the table's row.
    "CREATE INDEX IF NOT EXISTS idx_perf_contract_tenants_primary ON contract_tenants (contract_id) "
    "WHERE role = 'primary' AND deleted_at IS NULL",
    "CREATE INDEX IF NOT EXISTS idx_perf_tenants_name ON tenants (id, full_name_ar)",
    // The few deleted contracts, which the payments lists leave out; and each
    // contract's primary tenant from the index alone, in contract order.
    "CREATE INDEX IF NOT EXISTS idx_perf_contracts_deleted ON contracts (id) WHERE deleted_at IS NOT NULL",
    "CREATE INDEX IF NOT EXISTS idx_perf_contract_tenants_primary_links ON contract_tenants "
    "(contract_id, tenant_id, role, deleted_at) WHERE role = 'primary' AND deleted_at IS NULL",
    "CREATE INDEX IF NOT EXISTS idx_perf_contracts_number ON contracts (id, contract_no)",
    // Tenants in the lists' name order (UTF-16 code units, as the app's
    // connections compare), ties in the order they were added: the tenants
    // list by name, the contracts list in tenant order and the payments
    // worklist by tenant walk it, from either end up to a window's last name.
    "CREATE INDEX IF NOT EXISTS idx_perf_tenants_name_order ON tenants (full_name_ar COLLATE dv_utf16)",
    // The contracts list's search: the primary links of the tenants whose
    // name matches, and each property's units with their names, read from
    // the index alone.
    "CREATE INDEX IF NOT EXISTS idx_perf_contract_tenants_primary_by_tenant ON contract_tenants "
    "(tenant_id, contract_id, role, deleted_at) WHERE role = 'primary' AND deleted_at IS NULL",
    "CREATE INDEX IF NOT EXISTS idx_perf_property_nodes_labels ON property_nodes (property_id, id, name)",
    // The counted payments in day and recording order, with all the income
    // report shows of each: it reads them in its order from the index alone,
    // neither sorting them nor reaching into the wide table per payment.
    "CREATE INDEX IF NOT EXISTS idx_perf_payments_income ON payments "
    "(paid_on, created_at, receipt_no, tenant_id, contract_id, method, amount_minor, deleted_at, voided_at) "
    "WHERE deleted_at IS NULL AND voided_at IS NULL",
    // The payments' receipts list. Counted from a narrow index (and by method);
    // searched through the receipt numbers' own index and a matching
    // contract's or tenant's payments; ordered by amount in the index's order
    // (its ties as the list breaks them).
    "CREATE INDEX IF NOT EXISTS idx_perf_payments_method ON payments (method) WHERE deleted_at IS NULL",
    "CREATE INDEX IF NOT EXISTS idx_perf_payments_receipt_no ON payments (receipt_no) WHERE deleted_at IS NULL",
    // (With what the per-contract sums read: the owners list takes it for theirs.)
    "CREATE INDEX IF NOT EXISTS idx_perf_payments_contract ON payments (contract_id, voided_at, amount_minor) WHERE deleted_at IS NULL",
    "CREATE INDEX IF NOT EXISTS idx_perf_payments_tenant ON payments (tenant_id) WHERE deleted_at IS NULL",
    "CREATE INDEX IF NOT EXISTS idx_perf_payments_amount ON payments (amount_minor, paid_on, created_at, voided_at) "
    "WHERE deleted_at IS NULL",
    // Ascending by amount, its ties in the list's order (newest first): the
    // window reads its rows in order instead of sorting every payment of the
    // smallest amounts.
    "CREATE INDEX IF NOT EXISTS idx_perf_payments_amount_up ON payments "
    "(amount_minor, paid_on DESC, created_at DESC, voided_at DESC) WHERE deleted_at IS NULL",
    // The payments worklist by what remains due: the open installments in
    // that order, each amount's in the list's order of its ties.
    "CREATE INDEX IF NOT EXISTS idx_perf_installments_open_remaining ON installments "
    "(base_amount_minor + vat_amount_minor - paid_amount_minor, due_date, contract_id) "
    "WHERE deleted_at IS NULL AND cancelled_at IS NULL AND paid_amount_minor < base_amount_minor + vat_amount_minor",
    // The payments worklist's counts: all live installments and the open ones
    // with what the state filters read, in narrow entries. Led by a column no
    // list selects or orders by, so that the planner keeps the wider indexes
    // for date ranges and orders (an equality on cancelled_at drew it here).
    "CREATE INDEX IF NOT EXISTS idx_perf_installments_live_count ON installments (seq_no) "
    "WHERE deleted_at IS NULL AND cancelled_at IS NULL",
    "CREATE INDEX IF NOT EXISTS idx_perf_installments_open_counted ON installments (seq_no, due_date, paid_amount_minor) "
    "WHERE deleted_at IS NULL AND cancelled_at IS NULL AND paid_amount_minor < base_amount_minor + vat_amount_minor",
    // The searched texts lower-cased with their digits folded, as the lists'
    // searches match them: a search reads the stored texts from these small
    // indexes instead of folding every number, name and label per keystroke.
    "CREATE INDEX IF NOT EXISTS idx_perf_contracts_no_folded ON contracts (dv_fold_digits(dv_lower(contract_no)), id)",
    "CREATE INDEX IF NOT EXISTS idx_perf_tenants_name_folded ON tenants (dv_fold_digits(dv_lower(full_name_ar)), id)",
    "CREATE INDEX IF NOT EXISTS idx_perf_properties_name_folded ON properties (dv_fold_digits(dv_lower(name)), id)",
    "CREATE INDEX IF NOT EXISTS idx_perf_property_nodes_name_folded ON property_nodes "
    "(property_id, dv_fold_digits(dv_lower(name)), id)",
    "CREATE INDEX IF NOT EXISTS idx_perf_payments_receipt_no_folded ON payments (dv_fold_digits(dv_lower(receipt_no))) "
    "WHERE deleted_at IS NULL",
    // Notifications (NotificationsRepository's kVisible): whether a row is the
    // last told of its rule and record, from the index alone; the centre's
    // window (watchActive) walked newest first over the rows that may show
    // (not dismissed, not kept for a void) and stopped at its last row. Only
    // the rules that tell a record more than once (reminder_sql::kRepeatedRules,
    // which the lookups name): a week's new rows land all over an index by
    // record, so one holding every row told, an upcoming due day's above all,
    // would have each week's writes touch more of its pages with every year
    // stored. No write changes rule_key, so marking a row read or kept
    // leaves this index alone.
    "CREATE INDEX IF NOT EXISTS idx_perf_notifications_repeated ON notifications "
    "(rule_key, entity_table, entity_id, created_at, dismissed_at) "
    "WHERE rule_key IN ('rent_overdue', 'contract_expiring', 'maintenance_due', 'backup_stale')",
    // The same of the unread rows not kept alone, few whatever years have
    // told: where the bell, and the engine as it tells a record anew, look for
    // a record's later or older unread rows.
    "CREATE INDEX IF NOT EXISTS idx_perf_notifications_unread_record ON notifications "
    "(rule_key, entity_table, entity_id, created_at, dismissed_at) WHERE read_at IS NULL AND kept_at IS NULL",
    "CREATE INDEX IF NOT EXISTS idx_perf_notifications_shown ON notifications (created_at) "
    "WHERE dismissed_at IS NULL AND kept_at IS NULL",
    // The unread rows that may show, with all the bell asks of each: its count
    // (watchUnreadCount) and the engine's settling read this alone, not a
    // page of the wide table per row, nor a dismissed notice or one kept for a
    // void.
    "CREATE INDEX IF NOT EXISTS idx_perf_notifications_bell ON notifications "
    "(created_at, rule_key, entity_table, entity_id, dedup_key, snoozed_until) "
    "WHERE read_at IS NULL AND kept_at IS NULL AND dismissed_at IS NULL",
    // The installments still owed and the leases still running or expired, by
    // id, with the day the rules test: whether a reminder's record still bears
    // it out (the bell's and the list's kVisible, the queue's occasion, INDEXED
    // BY: the planner takes the unique id) is one seek into a small index, not
    // one into the id's and another into the wide table.
    "CREATE INDEX IF NOT EXISTS idx_perf_installments_owing_id ON installments (id, due_date) "
    "WHERE deleted_at IS NULL AND cancelled_at IS NULL AND paid_amount_minor < base_amount_minor + vat_amount_minor",
    "CREATE INDEX IF NOT EXISTS idx_perf_contracts_running_id ON contracts (id, end_date) "
    "WHERE deleted_at IS NULL AND status = 'active'",
    "CREATE INDEX IF NOT EXISTS idx_perf_contracts_expired_id ON contracts (id) WHERE deleted_at IS NULL AND status = 'expired'",
    // Every unread row, kept ones too: what "mark all read" writes.
    "CREATE INDEX IF NOT EXISTS idx_perf_notifications_unread ON notifications (created_at) WHERE read_at IS NULL",
    // The rows still snoozed: when the next snooze ends, the bell and the list
    // are asked again (NotificationsRepository).
    "CREATE INDEX IF NOT EXISTS idx_perf_notifications_snoozed ON notifications (snoozed_until) "
    "WHERE snoozed_until IS NOT NULL AND dismissed_at IS NULL",
    // A rule's drafts about one record: what the settling of one record's
    // copies reads at every write that may change what waits
    // (queue_drafts::settle, INDEXED BY).
    "CREATE INDEX IF NOT EXISTS idx_perf_outbox_superseded ON message_outbox (rule_key, entity_table, entity_id, created_at, id) "
    "WHERE rule_key IS NOT NULL",
    // The waiting drafts alone (copies set aside, superseded or lapsed, are
    // settled out of it), by rule then age, with what their occasion's test
    // reads: the queue's count, groups and windows (queue_drafts::waitingSql)
    // and the engine's walk over what waits cost what waits.
    "CREATE INDEX IF NOT EXISTS idx_perf_outbox_waiting ON message_outbox "
    "(rule_key, created_at, id, entity_table, entity_id, dedup_key, status, deleted_at) "
    "WHERE status = 'draft' AND rule_key IS NOT NULL AND deleted_at IS NULL",
    // The acts of a message copy in the journal, its making, edit, send or
    // skip, by copy: which answer came after which copy, whatever the clock
    // said (queue_drafts::settle, one seek per copy, not a scan of the journal).
    "CREATE INDEX IF NOT EXISTS idx_perf_change_log_outbox ON change_log (entity_id, seq) WHERE entity_table = 'message_outbox' "
    "AND summary_key IN ('comm.drafted', 'comm.draft_edited', 'comm.sent_manual', 'comm.cancelled')",
    // The voided allocations of an installment (live ones have the partial
    // index above): what an edited draft's installment was paid at the edit
    // (queue_drafts::current).
    "CREATE INDEX IF NOT EXISTS idx_perf_payment_allocations_voided ON payment_allocations (installment_id) "
    "WHERE deleted_at IS NOT NULL",
};

// Read-speed indexes that others replaced: dropped at opening, so a file made
// before keeps no index nothing reads.
const char* const kRetiredPerformanceIndexes[] = {"idx_perf_payments_counted_day", "idx_perf_notifications_record"};

}  // namespace

const std::vector<QString>& performanceIndexStatements() {
    static const std::vector<QString> statements = [] {
        std::vector<QString> out;
        for (const char* index : kPerformanceIndexes) out.push_back(QString::fromLatin1(index));
        return out;
    }();
    return statements;
}

AppDatabaseConfig appDatabaseConfig(QString path, std::shared_ptr<const SecretBytes> key,
                                    std::shared_ptr<const Clock> clock, const QString& language) {
    if (!clock) clock = std::make_shared<SystemClock>();
    auto strategy = std::make_shared<MigrationStrategy>(*clock, AppDatabaseTables(nullptr).allSchemaEntities(), language);

    AppDatabaseConfig config;
    config.path = std::move(path);
    config.key = std::move(key);
    config.clock = clock;
    config.makeTables = [](const AppDatabase* db) { return std::make_shared<AppDatabaseTables>(db); };
    config.hooks.schemaVersion = kCurrentSchemaVersion;
    // The strategy refers to the clock; both live as long as the hooks.
    config.hooks.onCreate = [strategy, clock](DbSession& s) {
        SessionExecutor exec(s);
        strategy->createAndSeed(exec);
    };
    config.hooks.onUpgrade = [strategy, clock](DbSession& s, int from) {
        SessionExecutor exec(s);
        strategy->onUpgrade(exec, from, kCurrentSchemaVersion);
    };
    config.hooks.beforeOpen = [strategy](DbSession& s, const OpenDetails& details) {
        SessionExecutor exec(s);
        strategy->beforeOpen(exec);
        for (const char* index : kRetiredPerformanceIndexes)
            s.executeOnce(QStringLiteral("DROP INDEX IF EXISTS %1").arg(QLatin1String(index)));
        for (const QString& index : performanceIndexStatements()) s.executeOnce(index);
        if (details.wasCreated() || details.convertedFromPlain || details.versionBefore != details.versionNow) return;
        refreshPlannerStatistics(s);
    };
    return config;
}

AppDatabaseConfig appDatabaseConfig(QString path, const QString& keyText, std::shared_ptr<const Clock> clock) {
    return appDatabaseConfig(std::move(path), SecretBytes::fromText(keyText), std::move(clock));
}

}  // namespace dv
