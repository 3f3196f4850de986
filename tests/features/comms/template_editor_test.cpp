// The template editor and the reminders card over the real store.
#include "features/comms/presentation/comms_rules_card.h"
#include "features/comms/presentation/template_editor_dialog.h"

#include "comms_ui_fixture.h"
#include "support/test_env.h"
#include "ui/components/dv_snack_bar.h"
#include "ui/components/dv_switch.h"
#include "ui/components/inline_snack_bars.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>

using namespace dv;
using namespace dv::test;

namespace {

// Adds two helpers to the comms UI fixture: one reads a template straight from the store, the
// other opens the editor on such a row. Because stored() asks the repository again on each call, a
// test can tell text that merely sits in the dialog from text that was saved.
class TemplateEditorTest : public CommsUiTest {
protected:
    MessageTemplate stored(const QString& key, const QString& locale = QStringLiteral("ar")) {
        auto r = awaitResult(repo().getTemplate(key, locale));
        EXPECT_TRUE(r.isOk() && r.value());
        return *r.value();
    }
    TemplateEditorDialog* open(const QString& key, const QString& locale = QStringLiteral("ar")) {
        auto* d = new TemplateEditorDialog(f, stored(key, locale), &f.window);
        // Closing destroys the dialog, so the tests finish with close() instead of delete and must
        // not touch the pointer afterwards.
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->show();
        return d;
    }
};

TEST_F(TemplateEditorTest, TheLintNamesUnknownVariablesAndBlocksSave) {
    auto* d = open(QStringLiteral("tnt.custom"), QStringLiteral("en"));
    const QString error = QStringLiteral("Unknown variables or unbalanced sections in the text");
    // The misspelt name is appended to the error after a dash, which tells the writer what to
    // correct.
    d->textEdit()->setPlainText(QStringLiteral("Dear {{tenantNam}}"));
    EXPECT_EQ(d->errorLabel()->text(), error + QStringLiteral(" — tenantNam"));
    EXPECT_FALSE(d->saveButton()->isEnabled());
    // Here unitName is known but its section is never closed, so the error stands alone with no
    // name after it.
    d->textEdit()->setPlainText(QStringLiteral("Hi{{#if unitName}} in {{unitName}}"));
    EXPECT_EQ(d->errorLabel()->text(), error);
    EXPECT_FALSE(d->saveButton()->isEnabled());
    // A name starting with cf_ passes the lint without being in the catalogue. It has no sample
    // value, so the preview renders it as nothing, and trimmed() removes the space left before it.
    d->textEdit()->setPlainText(QStringLiteral("Dear {{tenantName}} {{cf_color}}"));
    EXPECT_TRUE(d->saveButton()->isEnabled());
    EXPECT_EQ(d->preview()->toPlainText().trimmed(), QStringLiteral("Dear Mohammed Alotaibi"));
    d->close();
}

// The office's own name fills {{companyName}} in the template's language;
// the other variables keep their samples.
TEST_F(TemplateEditorTest, ThePreviewNamesTheOfficeInTheTemplatesLanguage) {
    struct Case {
        const char* locale;
        QString office;
    } cases[] = {{"ar", QStringLiteral("مكتب الريان")}, {"en", QStringLiteral("Al Rayyan")}};
    for (const Case& c : cases) {
        auto* d = open(QStringLiteral("tnt.custom"), QString::fromLatin1(c.locale));
        d->textEdit()->setPlainText(QStringLiteral("{{companyName}} / {{unitName}}"));
        // The expected unit name comes from the sample table itself, so rewording a sample does
        // not break this test.
        const QString unit = sampleTemplateVars(QString::fromLatin1(c.locale)).value(QStringLiteral("unitName"));
        // The office name may reach the preview after the dialog is shown, so the check polls up
        // to the limit instead of reading the text once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return d->preview()->toPlainText().trimmed() == c.office + QStringLiteral(" / ") + unit; },
                                    test::kAwaitLimitMs))
            << c.locale << ": " << d->preview()->toPlainText().toStdString();
        d->close();
    }
}

// The template key decides which variables are offered as chips. The counts are exact, so adding a
// variable to the catalogue means updating the rows whose audience can use it.
TEST_F(TemplateEditorTest, ChipsFollowTheAudience) {
    struct Case {
        const char* key;
        int chips;
    } cases[] = {{"own.rent_collected", 17}, {"mnt.contractor_scheduled", 7}, {"tnt.custom", 23}};
    for (const Case& c : cases) {
        auto* d = open(QString::fromLatin1(c.key));
        EXPECT_EQ(d->chips().size(), c.chips) << c.key;
        d->close();
    }
}

// No chip hides below a scroll edge or the dialog's: the longest list, in both languages.
TEST_F(TemplateEditorTest, EveryChipRowShows) {
    for (const char* language : {"ar", "en"}) {
        CurrentLanguage::set(QString::fromLatin1(language));
        auto* d = open(QStringLiteral("tnt.custom"));
        // Delivers the pending layout requests now. Without this the chips could still have their
        // positions from before the final layout, and the checks below would measure those.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        ASSERT_EQ(d->chips().size(), 23);
        for (QPushButton* chip : d->chips()) {
            // Translates the chip's rectangle into dialog coordinates, since its own position is
            // relative to its parent widget.
            const QRect inDialog(chip->mapTo(d, QPoint(0, 0)), chip->size());
            EXPECT_TRUE(chip->isVisible()) << language << " " << chip->text().toStdString();
            EXPECT_TRUE(d->rect().contains(inDialog)) << language << " " << chip->text().toStdString();
            // isVisible() stays true for a widget scrolled out of view, but visibleRegion() is
            // clipped by its ancestors. Comparing it with the full rectangle catches a chip that
            // is even partly cut off.
            EXPECT_TRUE(chip->visibleRegion().boundingRect() == chip->rect()) << language << " " << chip->text().toStdString();
        }
        d->close();
    }
}

TEST_F(TemplateEditorTest, AChipAppendsBeforeFocusAndReplacesASelection) {
    auto* d = open(QStringLiteral("tnt.custom"), QStringLiteral("en"));
    d->textEdit()->setPlainText(QStringLiteral("Hello name"));
    // The editor has not had focus yet, so there is no chosen insertion point and the placeholder
    // goes to the end of the text.
    d->chips()[0]->click();
    EXPECT_EQ(d->textEdit()->toPlainText(), QStringLiteral("Hello name{{tenantName}}"));
    d->textEdit()->setPlainText(QStringLiteral("Hello name"));
    d->activateWindow();
    d->textEdit()->setFocus();
    // setFocus() may deliver no focus event when the platform does not activate the window, so one
    // is sent by hand to make the editor count as focused.
    QFocusEvent focusIn(QEvent::FocusIn);
    QApplication::sendEvent(d->textEdit(), &focusIn);
    QTextCursor c = d->textEdit()->textCursor();
    // Selects "name": the anchor is set at 6, just after "Hello ", and the position moves on to
    // 10.
    c.setPosition(6);
    c.setPosition(10, QTextCursor::KeepAnchor);
    d->textEdit()->setTextCursor(c);
    d->chips()[0]->click();
    EXPECT_EQ(d->textEdit()->toPlainText(), QStringLiteral("Hello {{tenantName}}"));
    // The cursor ends behind the inserted text: 6 plus the 14 characters of {{tenantName}} is 20.
    EXPECT_EQ(d->textEdit()->textCursor().position(), 20);
    d->close();
}

// A refused save is told inside the open editor, above its buttons: the
// window's bar would wait under the modal dialog until it closed.
TEST_F(TemplateEditorTest, RestoreBringsBackTheShippedTextAndAnEmptySaveKeepsTheDialog) {
    // Read before the edit below, so t.body keeps the shipped text that restoring has to bring
    // back.
    const MessageTemplate t = stored(QStringLiteral("tnt.custom"));
    ASSERT_TRUE(awaitResult(repo().saveTemplate(QStringLiteral("نص معدل {{tenantName}}"), t.id)).isOk());
    QPointer<TemplateEditorDialog> d = open(QStringLiteral("tnt.custom"));
    ASSERT_NE(d->restoreButton(), nullptr);
    d->restoreButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->textEdit()->toPlainText() == t.body; }, test::kAwaitLimitMs));
    // The row is read from the store again: restoring writes at once and does not wait for the
    // save button.
    EXPECT_EQ(stored(QStringLiteral("tnt.custom")).body, t.body) << "restored without saving";

    d->textEdit()->clear();
    // Empty text has no unknown names and no open sections, so the lint leaves the button enabled.
    // The refusal comes after the click.
    EXPECT_TRUE(d->saveButton()->isEnabled());
    d->saveButton()->click();
    const QString refused = QStringLiteral("Unknown variables or unbalanced sections in the text");
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->notices().current() && d->notices().current()->textLabel()->text() == refused; },
                                test::kAwaitLimitMs));
    DvSnackBar* notice = d->notices().current();
    // The notice can be current before it is on screen, so its visibility is awaited separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return notice->isVisible(); }, test::kAwaitLimitMs)) << "shown while the editor is open";
    EXPECT_EQ(notice->window(), d.data());
    const QRect inEditor(notice->mapTo(d, QPoint(0, 0)), notice->size());
    EXPECT_TRUE(d->rect().contains(inEditor));
    EXPECT_LE(inEditor.bottom(), d->saveButton()->mapTo(d, QPoint(0, 0)).y()) << "above the buttons";
    EXPECT_EQ(snackText(), QString()) << "nothing waits on the window";
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->textEdit()->toPlainText(), QString());
    d->close();
}

// Reads the stored lead days as raw text, so the tests see the JSON array in the table and not the
// card's rendering of it.
class CommsRulesCardTest : public CommsUiTest {
protected:
    QString leads(const QString& key) {
        return text(QStringLiteral("SELECT lead_days FROM automation_rules WHERE rule_key = ?1"), {key});
    }
};

TEST_F(CommsRulesCardTest, LeadDaysAreCleanedAndStoredOnEnter) {
    ASSERT_TRUE(awaitResult(repo().setRule(QStringLiteral("tnt.rent_upcoming"), true, std::nullopt)).isOk());
    CommsRulesCard card(repo());
    card.show();
    // The fields appear once the rules have been read, so the test waits for one before it looks
    // at the rest of the card.
    ASSERT_TRUE(QTest::qWaitFor([&] { return card.leadField(QStringLiteral("tnt.rent_upcoming")) != nullptr; }, test::kAwaitLimitMs));
    // A rule without lead days has a switch but no field, and leadField() answers null for it.
    EXPECT_EQ(card.leadField(QStringLiteral("tnt.rent_due_today")), nullptr);
    EXPECT_NE(qobject_cast<DvSwitch*>(card.ruleSwitch(QStringLiteral("tnt.rent_due_today"))), nullptr);
    EXPECT_EQ(card.titleLabel()->text(), QStringLiteral("Automatic reminders")) << "drawn in the settings card frame";
    EXPECT_FALSE(card.leadField(QStringLiteral("tnt.lease_expiring"))->isEnabled()) << "an off rule's field is disabled";

    QLineEdit* field = card.leadField(QStringLiteral("tnt.rent_upcoming"));
    EXPECT_EQ(field->text(), QStringLiteral("3"));
    field->clear();
    QTest::keyClicks(field, QStringLiteral("400"));
    QTest::keyClick(field, Qt::Key_Return);
    // The test expects that nothing is written, which cannot be polled for, so it gives a wrong
    // write time to arrive.
    QTest::qWait(200);
    // 400 is out of range and no other number was typed, so the stored days stay as they were. The
    // field keeps the rejected text for correction.
    EXPECT_EQ(leads(QStringLiteral("tnt.rent_upcoming")), QStringLiteral("[3]"));
    EXPECT_EQ(field->text(), QStringLiteral("400"));

    field->clear();
    field->insert(QStringLiteral("7a-3"));  // as a paste
    EXPECT_EQ(field->text(), QStringLiteral("73"));
    field->clear();
    // Typing drops the space but accepts the empty entry and 400. Enter then cleans the list:
    // "7,3,,400" is stored as [7,3], in the order typed.
    QTest::keyClicks(field, QStringLiteral("7, 3,,400"));
    EXPECT_EQ(field->text(), QStringLiteral("7,3,,400"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return leads(QStringLiteral("tnt.rent_upcoming")) == QStringLiteral("[7,3]"); }, test::kAwaitLimitMs));
    // The field is looked up again rather than through the earlier pointer, and shows the cleaned
    // list once the stored value comes back.
    EXPECT_TRUE(QTest::qWaitFor([&] { return card.leadField(QStringLiteral("tnt.rent_upcoming"))->text() == QStringLiteral("7,3"); }, test::kAwaitLimitMs));

    card.ruleSwitch(QStringLiteral("tnt.lease_expiring"))->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return card.leadField(QStringLiteral("tnt.lease_expiring"))->isEnabled(); }, test::kAwaitLimitMs));
}

}  // namespace
