#pragma once

#include "app/root/root_view.h"
#include "app/scope/app_scope.h"
#include "core/os/app_folders.h"
#include "core/os/system_opener.h"
#include "core/db/sql_value.h"
#include "core/time/clock.h"
#include "features/reports/domain/report_data.h"
#include "features/reports/domain/report_kind.h"

#include <QPointer>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <ostream>

namespace dv {
class BackupCard;
}  // namespace dv

namespace dv::test {

// An office's working day through the run's real frame: the root view and
// router over the encrypted database on a temporary file, the organisation
// read from that database (so onboarding is the real one), a clock the day
// moves by hand, offscreen. The helpers drive screens as the flow tests do and
// read back what a screen shows; the figures to compare with come from the
// test's own arithmetic.
class OfficeDay {
public:
    explicit OfficeDay(bool english);
    ~OfficeDay();

    AppScope& scope() { return *scope_; }
    RootView& view() { return *view_; }
    FixedClock& clock() { return *clock_; }
    RecordingSystemOpener& opener() { return *opener_; }
    bool english() const { return english_; }
    // The text of the language under test.
    QString t(const char* ar, const char* en) const;

    // ---- steps: each drives its screen and waits for the outcome; false when it did not come.
    bool onboard(const QString& nameAr, const QString& nameEn);
    bool addOwner(const QString& name);
    // A building of `floors` floors of `perFloor` units for the owner named; its id.
    QString addBuilding(const QString& name, const QString& owner, int floors, int perFloor);
    QString addTenant(const QString& name, const QString& phone);
    // A new contract from the contracts list: the dialog's own default dates
    // unless `start` is valid (then ending `end`); its id.
    QString addContract(const QString& unitId, const QString& tenantId, const QString& calendar, const QString& frequency,
                        const QString& rent, QDate start = {}, QDate end = {});
    // Records `amount` against the contract's first open installment from the payments worklist; the receipt number.
    QString recordPayment(const QString& contractNo, const QString& amount);
    bool voidReceipt(const QString& receiptNo, const QString& reason);
    // From the contract's page with the dialogs' own defaults; the renewal's id / whether it ended.
    QString renew(const QString& contractId);
    bool terminate(const QString& contractId, QDate on, const QString& reason);
    // An expense dated today with the dialog's 15 % VAT, from the expenses list.
    bool addExpense(const QString& description, const QString& amount);
    // The tenant page's message dialog on `templateKey`: the text it fills in
    // and whether it warns of a blank variable. The dialog is then cancelled.
    struct Reminder {
        QString body;
        bool warnsOfBlanks = true;
    };
    Reminder reminder(const QString& tenantId, const QString& templateKey);
    // A maintenance request on the property from the maintenance list, then on
    // its page: started, its cost set, completed; its id.
    QString maintenanceTicket(const QString& title, const QString& propertyId, const QString& cost);
    // Runs `kind` from the reports rail on its default period; its rows and totals.
    ReportData report(ReportKind kind);
    // Exports the report shown as "pdf", "xlsx" or "csv"; the file written, or empty.
    QString exportReport(const QString& format);
    // "Back up now" from the settings' data tab; whether the archive was written.
    bool backUp();
    // Restores the newest backup as the office does: the list, the passphrase,
    // the confirmation; then, as the application does when asked to reopen,
    // closes this run, swaps the staged copy in and opens the run again.
    bool restoreNewestBackup();
    // Moves "today" as midnight would: the run's date source tells every page.
    void moveClockTo(const QDateTime& at);
    // The PDF the contract page writes for the receipt / the statement, as squeezed page texts.
    QStringList receiptText(const QString& contractId, const QString& receiptNo);
    QStringList statementText(const QString& contractId);

    // ---- what the screens show (digits only, so both languages compare the same).
    // The contract page's figures: total due, paid, outstanding, overdue.
    QList<std::int64_t> contractFigures(const QString& contractId, const QList<std::int64_t>& expected);
    // The tenant page's total collected.
    std::int64_t tenantCollected(const QString& tenantId, std::int64_t expected);
    // The property page's occupancy pill, e.g. "2 of 6 let" read as {2, 6}.
    QList<std::int64_t> propertyOccupancy(const QString& propertyId, const QList<std::int64_t>& expected);
    // A figure card as shown: its figure's digits and its caption.
    struct Figure {
        std::int64_t value = -1;
        QString caption;
        bool operator==(const Figure&) const = default;
        friend void PrintTo(const Figure& f, std::ostream* os) { *os << f.value << " \"" << f.caption.toStdString() << '"'; }
    };
    // The expenses page's "this month" total (it counts VAT).
    Figure expensesThisMonth(std::int64_t expected);
    // The dashboard's cash flow money out over the year (it does not).
    Figure dashboardMoneyOut(std::int64_t expected);
    // The dashboard's collected this month, overdue dues and occupancy percent.
    QList<std::int64_t> dashboardKpis(const QList<std::int64_t>& expected);
    // Whether the search palette (Ctrl+K), asked for `text`, lists the record `id`.
    bool searchFinds(const QString& text, const QString& id);

    // ---- raw reads for ids and cross-checks (never the figures under test).
    QString text(const QString& sql, std::vector<SqlValue> binds = {});
    std::int64_t scalar(const QString& sql, std::vector<SqlValue> binds = {});

    // The digits of a shown text (Arabic-Indic folded) as a number; -1 when none.
    static std::int64_t digits(const QString& shown);
    // Every run of digits in a shown text, e.g. "2 من 6 مؤجَّر" -> {2, 6}.
    static QList<std::int64_t> numbers(const QString& shown);

    template <typename Page>
    Page* page(int section);

private:
    QString snackText();
    void openRun();
    // Opens the list at `location` and its "New" dialog; null when either does not come.
    template <typename Page, typename Dialog>
    QPointer<Dialog> openNew(const QString& location, int section);
    // Opens `location` and reads the page with `read` until it shows `expected`
    // or the wait ends; what it showed last.
    template <typename Page, typename Expected, typename Read>
    auto shownOn(const QString& location, int section, const Expected& expected, Read read);
    BackupCard* backupCard();

    bool english_;
    QString root_;
    QSettings prefs_;
    std::shared_ptr<FixedFolders> folders_;
    bool reopenAsked_ = false;
    std::shared_ptr<FixedClock> clock_;
    std::shared_ptr<MemorySecureStore> secure_;
    std::shared_ptr<RecordingSystemOpener> opener_;
    std::unique_ptr<AppScope> scope_;
    std::unique_ptr<RootView> view_;
};

}  // namespace dv::test
