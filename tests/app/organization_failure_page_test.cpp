/*
 * Builds the failure page for four database problems in Arabic and then in English, and searches
 * the joined text of its labels. The expected title and body come from the problem itself, while
 * the page is given just the code, so the two must lead to the same wording. The language is set
 * before the page is built, because the page takes its text from that shared setting.
 */
#include "app/router/error_pages.h"
#include "core/domain/database_problem.h"
#include "l10n/bi_text.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace dv {
namespace {

QString allText(QWidget& page) {
    QString text;
    for (const QLabel* label : page.findChildren<QLabel*>()) text += label->text() + QLatin1Char('\n');
    return text;
}

// A failed opening shows what happened and the way out in the interface's language.
TEST(OrganizationFailurePage, SaysWhatHappenedInEitherLanguage) {
    for (const DatabaseProblem problem : {DatabaseProblem::DiskFull, DatabaseProblem::InUse,
                                          DatabaseProblem::WrongKeyOrDamaged, DatabaseProblem::Damaged}) {
        const QString code = databaseProblemCode(problem);
        const DatabaseProblemText want = databaseProblemText(problem);
        for (const char* language : {"ar", "en"}) {
            CurrentLanguage::set(QString::fromLatin1(language));
            std::unique_ptr<QWidget> page(makeOrganizationFailurePage(code));
            const QString text = allText(*page);
            const bool ar = QLatin1String(language) == QLatin1String("ar");
            EXPECT_TRUE(text.contains(ar ? want.titleAr : want.titleEn)) << code.toStdString() << language;
            EXPECT_TRUE(text.contains(ar ? want.bodyAr : want.bodyEn)) << code.toStdString() << language;
            EXPECT_TRUE(text.contains(code));
        }
    }
    // The language is static state that outlives this test, so it goes back to Arabic.
    CurrentLanguage::set(QStringLiteral("ar"));
}

}  // namespace
}  // namespace dv
