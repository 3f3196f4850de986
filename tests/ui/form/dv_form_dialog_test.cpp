/*
 * Drives a form dialog with mouse and key events and checks when it validates, submits, closes and
 * shows errors, then how it lays its fields out. The behaviour tests share a small fixture whose
 * submit call hands back an unfinished future: a test clicks confirm, looks at the waiting dialog,
 * then answers and looks again. The layout tests build their own dialogs, deliver the posted
 * layout requests by hand and compare field heights before and after an error appears. Those that
 * measure apply the light theme first, since it is shared by the process and an earlier test may
 * have left another.
 */
#include "ui/form/dv_form_dialog.h"

#include "core/domain/failure_text.h"
#include "l10n/bi_text.h"
#include "ui/form/text_box.h"
#include "ui/theme/dv_theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPromise>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace dv;

namespace {

// A dialog with a name and an amount over a call the test answers by hand.
struct NameDialog {
    // The name has a check and the amount has none. An amount of -5 therefore gets as far as the
    // call, which lets a test have the call itself refuse it.
    NameDialog() {
        dialog.addField(QStringLiteral("name"), QStringLiteral("Name"), name);
        dialog.addField(QStringLiteral("amount"), QStringLiteral("Amount"), amount);
        dialog.setCheck(QStringLiteral("name"), [this]() -> std::optional<QString> {
            if (name->text().trimmed().isEmpty()) return QStringLiteral("requiredField");
            return std::nullopt;
        });
        // This text has no %1, so a conflict detail is expected after it in brackets: detail C-1
        // gives "The tenant has history (C-1)".
        dialog.setErrorText(QStringLiteral("tenantHasHistory"), QStringLiteral("للمستأجر سجل"), QStringLiteral("The tenant has history"));
        // Here the detail replaces %1 in both languages: C-2025-0001 gives "Unit already under
        // active contract: C-2025-0001".
        dialog.setErrorText(QStringLiteral("unitAlreadyUnderContract"), QStringLiteral("الوحدة مرتبطة بعقد ساري: %1"),
                            QStringLiteral("Unit already under active contract: %1"));
        dialog.onSubmit<QString>([this] {
            ++calls;
            // A fresh promise for each call, because a finished one cannot be answered again. It
            // is started but not finished, so the dialog stays in its waiting state until answer()
            // runs.
            pending = std::make_shared<QPromise<Result<QString>>>();
            pending->start();
            return pending->future();
        });
        dialog.show();
    }
    // Needs a submit to have happened first: pending is null until the dialog has made its call.
    void answer(Result<QString> r) {
        pending->addResult(std::move(r));
        pending->finish();
        // Work that follows a finished future may be queued on the event loop, so the loop gets a
        // turn before the test looks at the dialog.
        QTest::qWait(0);
        QCoreApplication::processEvents();
    }
    // A label that is shown but empty does not count as an error, and a missing label counts as
    // not visible.
    bool visible(QLabel* l) const { return l && l->isVisibleTo(&dialog) && !l->text().isEmpty(); }

    DvFormDialog dialog{QStringLiteral("New tenant")};
    // Both edits are created by these initialisers, which run before the constructor body, so the
    // body can already hand them to the dialog.
    QLineEdit* name = new QLineEdit;
    QLineEdit* amount = new QLineEdit;
    int calls = 0;
    std::shared_ptr<QPromise<Result<QString>>> pending;
};

// The name is left blank, so its check stops the submit and the callback is not reached. The
// amount and the form as a whole have nothing to complain about and must stay quiet.
TEST(DvFormDialog, FieldChecksRunBeforeAnyCallAndShowUnderTheirField) {
    NameDialog d;
    QTest::mouseClick(d.dialog.confirmButton(), Qt::LeftButton);
    EXPECT_EQ(d.calls, 0);
    EXPECT_TRUE(d.visible(d.dialog.fieldError(QStringLiteral("name"))));
    EXPECT_FALSE(d.visible(d.dialog.fieldError(QStringLiteral("amount"))));
    EXPECT_FALSE(d.visible(d.dialog.formError()));
    EXPECT_TRUE(d.dialog.isVisible());
}

TEST(DvFormDialog, FailuresLandUnderTheirFieldOrUnderTheFormAndKeepWhatWasTyped) {
    struct Case {
        const char* what;
        AppFailure failure;
        const char* fieldWithError;  // empty: none
        QString formText;            // empty: hidden
    };
    // A validation failure whose key matches a field goes under that field. One for an unknown
    // key, such as "owner", falls back to the form with the general validation text. A conflict
    // uses the text registered for its code, with the failure code added, or the general text when
    // none is registered, as for "orgExists".
    const std::vector<Case> cases = {
        {"field key of the form", ValidationFailure::of(QStringLiteral("amount"), QStringLiteral("mustBePositive")), "amount", {}},
        {"field key of no field", ValidationFailure::of(QStringLiteral("owner"), QStringLiteral("ownerIsDefault")), "",
         failureText(AppFailure(ValidationFailure{}))},
        {"conflict with a screen text", ConflictFailure{QStringLiteral("tenantHasHistory"), std::nullopt}, "",
         withFailureCode(bi(QStringLiteral("للمستأجر سجل"), QStringLiteral("The tenant has history")), QStringLiteral("DVR-1003"))},
        {"conflict detail in the text's place", ConflictFailure{QStringLiteral("unitAlreadyUnderContract"), QStringLiteral("C-2025-0001")}, "",
         withFailureCode(bi(QStringLiteral("الوحدة مرتبطة بعقد ساري: C-2025-0001"), QStringLiteral("Unit already under active contract: C-2025-0001")),
                         QStringLiteral("DVR-1003"))},
        {"conflict detail after a text without a place", ConflictFailure{QStringLiteral("tenantHasHistory"), QStringLiteral("C-1")}, "",
         withFailureCode(bi(QStringLiteral("للمستأجر سجل (C-1)"), QStringLiteral("The tenant has history (C-1)")), QStringLiteral("DVR-1003"))},
        {"conflict without one", ConflictFailure{QStringLiteral("orgExists"), std::nullopt}, "",
         failureText(AppFailure(ConflictFailure{QStringLiteral("orgExists"), std::nullopt}))},
        {"unexpected", UnexpectedFailure{}, "", failureText(AppFailure(UnexpectedFailure{}))},
    };
    for (const Case& c : cases) {
        NameDialog d;
        d.name->setText(QStringLiteral("سارة"));
        d.amount->setText(QStringLiteral("-5"));
        QTest::mouseClick(d.dialog.confirmButton(), Qt::LeftButton);
        // This has to be an ASSERT: without a call there is no promise, and answer() would go
        // through a null pointer.
        ASSERT_EQ(d.calls, 1) << c.what;
        d.answer(c.failure);
        EXPECT_TRUE(d.dialog.isVisible()) << c.what;
        // Zero is both the result of a dialog that has not been closed and the value of
        // QDialog::Rejected, so the visibility check above is what shows that it is still open.
        EXPECT_EQ(d.dialog.result(), 0) << c.what;
        // The button must come back after a failure, or the person could not correct the form and
        // try again.
        EXPECT_TRUE(d.dialog.confirmButton()->isEnabled()) << c.what;
        EXPECT_EQ(d.name->text(), QStringLiteral("سارة")) << c.what;
        EXPECT_EQ(d.amount->text(), QStringLiteral("-5")) << c.what;
        // Both fields are checked in every case, so an error under the wrong field fails too. An
        // empty fieldWithError matches neither key, which means both labels must be hidden.
        for (const char* key : {"name", "amount"})
            EXPECT_EQ(d.visible(d.dialog.fieldError(QLatin1String(key))), QLatin1String(key) == QLatin1String(c.fieldWithError))
                << c.what << " " << key;
        EXPECT_EQ(d.dialog.formError()->isVisibleTo(&d.dialog), !c.formText.isEmpty()) << c.what;
        if (!c.formText.isEmpty()) {
            EXPECT_EQ(d.dialog.formError()->text(), c.formText) << c.what;
        }
    }
}

// The promise stays unanswered until answer() below, so the extra clicks, Return and Escape all
// arrive while the first call is still running.
TEST(DvFormDialog, ADoubleClickMakesOneCallAndOnlyOkCloses) {
    NameDialog d;
    QSignalSpy accepted(&d.dialog, &QDialog::accepted);
    d.name->setText(QStringLiteral("سارة"));
    QTest::mouseDClick(d.dialog.confirmButton(), Qt::LeftButton);
    QTest::mouseClick(d.dialog.confirmButton(), Qt::LeftButton);
    QTest::keyClick(&d.dialog, Qt::Key_Return);
    EXPECT_EQ(d.calls, 1);
    EXPECT_FALSE(d.dialog.confirmButton()->isEnabled());
    // Escape while the call runs does not close over a write under way.
    QTest::keyClick(&d.dialog, Qt::Key_Escape);
    EXPECT_TRUE(d.dialog.isVisible());
    // A successful result is what closes the dialog, and accepted() must come once although
    // confirm was pressed several times.
    d.answer(QStringLiteral("t-1"));
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_FALSE(d.dialog.isVisible());
}

// The name is filled in so that the form would pass its check. That leaves the way of closing, and
// not a failed check, as the reason why no call is made.
TEST(DvFormDialog, EscapeAndCancelWriteNothing) {
    for (const bool escape : {true, false}) {
        NameDialog d;
        d.name->setText(QStringLiteral("سارة"));
        if (escape) QTest::keyClick(&d.dialog, Qt::Key_Escape);
        else QTest::mouseClick(d.dialog.cancelButton(), Qt::LeftButton);
        EXPECT_EQ(d.calls, 0);
        EXPECT_FALSE(d.dialog.isVisible());
        // Rejected is also the result a dialog starts with, so this line says something only
        // together with the visibility check before it.
        EXPECT_EQ(d.dialog.result(), int(QDialog::Rejected));
    }
}

}  // namespace

namespace {

// Under the theme, as the payment dialog lays them out: an amount beside a
// method, a date under them and a note. An error that wraps under the amount
// pushes the rest down: no field gets shorter, none is drawn over, and the
// note keeps its lines after its own error outline polishes it again.
TEST(DvFormDialog, AnErrorLineMakesRoomInsteadOfSqueezingTheFields) {
    DvTheme::instance().apply(Brightness::Light, 1.0);
    DvFormDialog dialog(QStringLiteral("Record payment"));
    auto* amount = new QLineEdit;
    auto* method = new QLineEdit;
    auto* date = new QLineEdit;
    QPlainTextEdit* note = makeTextBox(3);
    dialog.addFieldRow({{QStringLiteral("amount"), QStringLiteral("Amount"), amount}, {QStringLiteral("method"), QStringLiteral("Method"), method}});
    dialog.addField(QStringLiteral("paidOn"), QStringLiteral("Payment date"), date);
    dialog.addField(QStringLiteral("note"), QStringLiteral("Note"), note);
    dialog.show();
    // Layout requests are posted events. Sending them now gives the widgets their final geometry
    // without waiting for the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QList<QWidget*> fields{amount, method, date, note};
    // The heights before any error are the baseline; after the errors the fields must still have
    // exactly these.
    QList<int> heights;
    for (QWidget* w : fields) heights << w->height();
    // Measured on the viewport, the part that holds text, so that the frame does not count towards
    // the three lines.
    EXPECT_GE(note->viewport()->height(), 3 * note->fontMetrics().lineSpacing()) << "three whole lines";

    // The message is long on purpose: the amount has just part of the row's width, so the label
    // has to wrap and grow by several lines.
    dialog.showFieldError(QStringLiteral("amount"), QStringLiteral("Enter the amount with . as the decimal mark, not ٫ or a comma, e.g. 2000.50; "
                                                                   "the amount is read in riyals and halalas."));
    dialog.showFieldError(QStringLiteral("note"), QStringLiteral("Too long"));
    // One layout pass can post the next, as when a wrapped label learns its width and then asks
    // for more height. Repeating the pass lets the sizes settle before they are measured.
    for (int pass = 0; pass < 4; ++pass) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (int i = 0; i < fields.size(); ++i) EXPECT_EQ(fields[i]->height(), heights[i]) << "field " << i;
    QLabel* error = dialog.fieldError(QStringLiteral("amount"));
    ASSERT_TRUE(error->isVisible());
    // heightForWidth() is the height the wrapped text needs at the label's present width, so a
    // smaller label would cut the message off.
    EXPECT_GE(error->height(), error->heightForWidth(error->width())) << "the message whole";
    // A widget's own position is relative to its parent. Both rectangles are mapped into the
    // dialog so that they can be compared.
    const QRect errorRect(error->mapTo(&dialog, QPoint(0, 0)), error->size());
    const QRect dateRect(date->mapTo(&dialog, QPoint(0, 0)), date->size());
    EXPECT_LE(errorRect.bottom(), dateRect.top()) << "the message sits above the date field";
    EXPECT_GE(note->viewport()->height(), 3 * note->fontMetrics().lineSpacing());
}

// A form taller than the screen (large text on a short screen) opens as high as
// the screen allows and scrolls: no field is squeezed, before or after an error.
TEST(DvFormDialog, AFormTallerThanTheScreenScrollsInsteadOfSqueezingItsFields) {
    DvTheme::instance().apply(Brightness::Light, 1.0);
    DvFormDialog dialog(QStringLiteral("Tenant"));
    QList<QLineEdit*> fields;
    // Thirty labelled fields make the form higher than the screen; the scroll bar check below
    // confirms that they were enough.
    for (int i = 0; i < 30; ++i) {
        fields << new QLineEdit;
        dialog.addField(QStringLiteral("f%1").arg(i), QStringLiteral("Field %1").arg(i), fields.back());
    }
    dialog.show();
    for (int pass = 0; pass < 4; ++pass) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const int screenHigh = dialog.screen()->availableGeometry().height();
    EXPECT_LE(dialog.height(), screenHigh);
    // Qt by itself limits a window's first size to two thirds of the screen. With 900 pixels
    // available that would be 600, while this asks for more than 675 and the check above for at
    // most 900.
    EXPECT_GT(dialog.height(), screenHigh * 3 / 4) << "as high as the screen allows, not two thirds of it";
    auto* area = dialog.findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    // The size hint is the height a field wants for itself, so any squeezing shows as a
    // difference. ASSERT stops at the first such field instead of reporting up to thirty.
    for (QLineEdit* f : fields) ASSERT_EQ(f->height(), f->sizeHint().height());

    dialog.showFieldError(QStringLiteral("f0"), QStringLiteral("This field is required"));
    for (int pass = 0; pass < 4; ++pass) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (QLineEdit* f : fields) EXPECT_EQ(f->height(), f->sizeHint().height());
    EXPECT_TRUE(dialog.fieldError(QStringLiteral("f0"))->isVisible());
}

// A form taller than the window it opens over (the smallest window at a large
// text size) stays within that window with its buttons in view, and scrolls
// inside; at the window's own height too once the window grows.
TEST(DvFormDialog, AFormTallerThanItsWindowScrollsWithinIt) {
    DvTheme::instance().apply(Brightness::Light, 1.0);
    QWidget window;
    window.resize(700, 360);
    window.show();
    // The window has to be on screen before the dialog opens over it, since its height is the
    // limit under test.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    DvFormDialog dialog(QStringLiteral("New property"), &window);
    for (int i = 0; i < 12; ++i) dialog.addField(QStringLiteral("f%1").arg(i), QStringLiteral("Field %1").arg(i), new QLineEdit);
    dialog.show();
    for (int pass = 0; pass < 4; ++pass) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_LE(dialog.height(), window.height());
    const QPushButton* save = dialog.confirmButton();
    // Maps the lower edge of the button into the dialog, so a button pushed below the dialog's
    // edge fails even though the dialog itself has the right height.
    EXPECT_LE(save->mapTo(&dialog, QPoint(0, save->height())).y(), dialog.height()) << "Save within the dialog";
    auto* area = dialog.findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    // A maximum above zero means that the content is higher than the area showing it, so the form
    // really scrolls.
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0);

    dialog.showFieldError(QStringLiteral("f0"), QStringLiteral("This field is required"));
    for (int pass = 0; pass < 4; ++pass) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_LE(dialog.height(), window.height()) << "an error line scrolls with the fields";
}

// An editor that shows its own label gets no empty caption line, also after
// being hidden and shown again; a label given later shows.
TEST(DvFormDialog, AnEmptyLabelTakesNoLine) {
    DvFormDialog dialog(QStringLiteral("Edit"));
    auto* own = new QLineEdit;
    dialog.addField(QStringLiteral("own"), QString(), own);
    dialog.show();
    QLabel* label = nullptr;
    // The dialog hands out no caption label, so it is found through its buddy, the editor that the
    // caption belongs to.
    for (QLabel* l : dialog.findChildren<QLabel*>())
        if (l->buddy() == own) label = l;
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->isVisible());
    // Hiding and showing the field again must not bring the empty caption back with it.
    dialog.setFieldVisible(QStringLiteral("own"), false);
    dialog.setFieldVisible(QStringLiteral("own"), true);
    EXPECT_TRUE(own->isVisible());
    EXPECT_FALSE(label->isVisible());
    dialog.setFieldLabel(QStringLiteral("own"), QStringLiteral("Number"));
    EXPECT_TRUE(label->isVisible());
    // A text set while the field is hidden must not make its caption appear alone.
    dialog.setFieldVisible(QStringLiteral("own"), false);
    dialog.setFieldLabel(QStringLiteral("own"), QStringLiteral("ID"));
    EXPECT_FALSE(label->isVisible());
}

}  // namespace
