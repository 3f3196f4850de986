// dalvor-docdemo: writes sample payment documents to look at, from test data in a
// scratch database: receipts with 4 and 12 lines, a credit-only one and a voided
// reprint, and a contract statement, each in Arabic and in English.
//
//   dalvor-docdemo [output folder]        default: ./docdemo-out
//
// The files land in <output>/<ar|en>/documents/Dalvor/{receipts,statements}.

#include "core/db/database_provider.h"
#include "core/os/app_folders.h"
#include "core/time/clock.h"
#include "features/payments/data/document_branding.h"
#include "features/payments/data/payments_repository.h"
#include "features/payments/data/receipt_pdf.h"
#include "features/payments/data/statement_pdf.h"
#include "l10n/app_localizations.h"
#include "support/fixtures/payment_fixtures.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

using namespace dv;

namespace {

// Builds a small fixed data set, then renders it twice. main records payments on four separate
// contracts through PaymentsRepository, keeps the results to be shown as Sample entries, and only
// then passes them to the PDF generators, once per language. Two payments are voided after all
// recording is done and before the reprint and the statement are read, so both reads come after
// the voids. The repository works asynchronously, and await turns each call into a plain
// sequential step. A failure that main checks for ends the run with exit code 1.
template <typename T>
T await(QFuture<T> future) {
    while (!future.isFinished()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // The loop above keeps the main thread's events moving, so work that posts back to this thread
    // can finish. By this point the future is finished and result() does not block.
    return future.result();
}

// Each entry pairs an ISO date with the same amount, one month apart from 2025-01-01: a count of 4
// gives 2025-01-01 to 2025-04-01.
std::vector<std::pair<QString, std::int64_t>> monthly(int count, std::int64_t total) {
    std::vector<std::pair<QString, std::int64_t>> dues;
    for (int i = 0; i < count; ++i) dues.push_back({QDate(2025, 1, 1).addMonths(i).toString(Qt::ISODate), total});
    return dues;
}

DocBrand sampleBrand() {
    DocBrand brand;
    brand.nameAr = QStringLiteral("مكتب الدار للعقارات");
    brand.nameEn = QStringLiteral("Al Dar Real Estate");
    brand.accentHex = QStringLiteral("#1F6F5C");
    return brand;
}

}  // namespace

int main(int argc, char** argv) {
    // The platform plugin is chosen while QGuiApplication is constructed, so this has to come
    // first. Offscreen needs no display, and a value already set by the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    const QString outDir = QDir(app.arguments().value(1, QStringLiteral("docdemo-out"))).absolutePath();

    // Declared before the database so that it is destroyed after it: the folder is removed once
    // the database object is gone.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        QTextStream(stderr) << "dalvor-docdemo: no temporary folder\n";
        return 1;
    }
    // One fixed moment serves both the database and the exports, so the run does not depend on the
    // real date. The payments below are all dated before it.
    const auto clock = std::make_shared<FixedClock>(QDateTime(QDate(2025, 3, 1), QTime(14, 5, 9)));
    AppDatabase db(appDatabaseConfig(scratch.filePath(QStringLiteral("demo.db")),
                                     QStringLiteral("dalvor-docdemo-scratch-key-not-a-secret"), clock));
    const PaymentsRepository payments(db);

    const auto twelve = test::writePaymentScenario(db, QStringLiteral("a"), QStringLiteral("C-2025-0012"), monthly(12, 100000));
    const auto four = test::writePaymentScenario(db, QStringLiteral("b"), QStringLiteral("C-2025-0004"), monthly(4, 250000));
    const auto credit = test::writePaymentScenario(db, QStringLiteral("c"), QStringLiteral("C-2025-0001"), monthly(1, 100000));
    const auto voided = test::writePaymentScenario(db, QStringLiteral("d"), QStringLiteral("C-2025-0002"), monthly(2, 150000));

    struct Sample {
        const char* name;
        Result<ReceiptData> receipt;
    };
    const auto record = [&](const QString& contractId, std::int64_t amount, const char* method, QDate on) {
        return await(payments.recordPayment(Money(amount), contractId, QString::fromLatin1(method), on, std::nullopt));
    };
    std::vector<Sample> samples;
    // The dues add up to 12 x 100000 = 1200000, so this payment leaves 50000 owing.
    samples.push_back({"12 lines", record(twelve.contractId, 1150000, "bank_transfer", QDate(2025, 2, 20))});
    // 4 x 250000 = 1000000 is due and 900000 is paid, so 100000 stays open.
    samples.push_back({"4 lines", record(four.contractId, 900000, "cheque", QDate(2025, 2, 21))});
    // Has to precede the next payment: it covers the contract's single due of 100000, so the 20000
    // that follows has no due left to settle.
    const auto paidUp = record(credit.contractId, 100000, "cash", QDate(2025, 1, 1));
    samples.push_back({"credit only", record(credit.contractId, 20000, "cash", QDate(2025, 2, 22))});
    const auto toVoid = record(voided.contractId, 200000, "card", QDate(2025, 2, 23));
    // Goes to the 12-line contract, which still owes 50000, and is voided below before that
    // contract's statement is read.
    const auto wrong = record(twelve.contractId, 5000, "cash", QDate(2025, 2, 24));
    // These three are not samples, so they are checked here; the samples' own results are checked
    // in the output loop.
    if (paidUp.isErr() || toVoid.isErr() || wrong.isErr()) {
        QTextStream(stderr) << "dalvor-docdemo: recording failed\n";
        return 1;
    }
    // Voided and reprinted from the stored payment, as the receipts list does it.
    const auto idOf = [&](const QString& receiptNo) {
        // Voiding takes a payment id, while a recorded receipt is known here by its number. The
        // number is captured by value, so the query holds its own copy.
        return await(db.run<QString>([receiptNo](DbSession& s) -> Result<QString> {
                   return std::get<QString>(
                       s.select(QStringLiteral("SELECT id FROM payments WHERE receipt_no = ?1"), {receiptNo}).at(0, 0));
               }))
            .value();
    };
    const QString voidedId = idOf(toVoid.value().receiptNo);
    if (await(payments.voidPayment(voidedId, QStringLiteral("entered twice"))).isErr() ||
        await(payments.voidPayment(idOf(wrong.value().receiptNo), QStringLiteral("wrong contract"))).isErr()) {
        QTextStream(stderr) << "dalvor-docdemo: voiding failed\n";
        return 1;
    }
    samples.push_back({"voided reprint", await(payments.receiptDataFor(voidedId))});
    const auto statement = await(payments.statementOf(twelve.contractId));

    const FixedDocumentBranding branding(sampleBrand());
    const AppLocalizationsAr ar;
    const AppLocalizationsEn en;
    // The casts give both list elements the same pointer type, which the deduced initializer list
    // requires.
    for (const AppLocalizations* l10n : {static_cast<const AppLocalizations*>(&ar), static_cast<const AppLocalizations*>(&en)}) {
        const FixedFolders folders(outDir + QLatin1Char('/') + l10n->localeName());
        const ExportTarget target{folders, *clock};
        try {
            for (const Sample& s : samples) {
                if (s.receipt.isErr()) {
                    QTextStream(stderr) << "dalvor-docdemo: " << s.name << ": " << s.receipt.failure().code() << '\n';
                    return 1;
                }
                out << s.name << ": "
                    << generateReceiptPdf(target, s.receipt.value(), branding.brand(), *l10n, branding.exportDefaults())
                    << '\n';
            }
            // The contract number is repeated as a literal and must match the one given to the "a"
            // scenario, whose statement this is.
            out << "statement: "
                << generateStatementPdf(target, branding.brand(), QStringLiteral("C-2025-0012"), statement.value(), *l10n,
                                        branding.exportDefaults(), QStringLiteral("مستأجر 1"))
                << '\n';
        } catch (const std::exception& e) {
            QTextStream(stderr) << "dalvor-docdemo: " << e.what() << '\n';
            return 1;
        }
    }
    return 0;
}
