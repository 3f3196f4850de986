/*
 * Drives a card of custom fields for one tenant inside a real window and checks what reaches the
 * database. A test first adds field definitions and stored values straight to the database, then
 * calls show(), which builds the card and waits for its two queries; from there it works through
 * the editors' own widgets with keys, clicks and signals. Results are read back by SQL from
 * custom_field_values, and change_log is counted to tell one write from several or none. Writes
 * land later than the action that starts them, so an expected change is polled for and an expected
 * absence is checked after a short pause.
 */
#include "features/custom_fields/presentation/extra_fields_card.h"

#include "features/custom_fields/presentation/custom_field_editor.h"
#include "l10n/bi_text.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/custom_field_fixtures.h"
#include "ui/components/dv_dual_date_picker.h"
#include "support/test_env.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace dv;
using dv::test::awaitResult;

namespace {

const QString kTenant = QStringLiteral("t-1");

// The database base class is built before the members, which lets providers take *db in its
// initializer.
class ExtraFieldsCardTest : public ::testing::Test, protected test::AppDbFixture {
protected:
    // Set before any widget exists. The definitions here carry Arabic labels, and one test looks
    // for such a label on screen.
    ExtraFieldsCardTest() { CurrentLanguage::set(QStringLiteral("ar")); }

    // Returns the id of the new definition, the key by which tests find both its editor and its
    // stored row.
    QString def(const QString& label, const QString& type, QStringList options = {}) {
        return test::addCustomFieldDef(*db, {.labelAr = label, .fieldType = type, .options = options});
    }
    // Shows the card for the tenant in a window with something else to click.
    void show() {
        // The layout installed on host makes host the parent of card and outside, so host deletes
        // them and the raw pointers own nothing.
        card = new ExtraFieldsCard(providers, *clock, QStringLiteral("tenants"), kTenant);
        outside = new QLabel(QStringLiteral("خارج"));
        auto* layout = new QVBoxLayout(&host);
        layout->addWidget(card);
        layout->addWidget(outside);
        host.resize(500, 600);
        host.show();
        host.activateWindow();
        // A widget has keyboard focus only in the active window, so focusLine() depends on this
        // wait. A failed ASSERT leaves show() alone; the calling test carries on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        // The fields and their values come by two queries, which the card shares with the providers.
        const auto defs = providers.customFieldDefsProvider(QStringLiteral("tenants"));
        const auto values = providers.customFieldValuesProvider(QStringLiteral("tenants"), kTenant);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return defs->state() == LiveQueryBase::State::Data && values->state() == LiveQueryBase::State::Data;
        }, test::kAwaitLimitMs));
    }
    // A pause before checking that nothing happened.
    void settle() { QTest::qWait(150); }
    CustomFieldEditor* editor(const QString& id) {
        // EXPECT, because ASSERT cannot be used in a function that returns a value. After a
        // timeout the lookup below still gives null.
        EXPECT_TRUE(QTest::qWaitFor([&] { return card->editorFor(id) != nullptr; }, test::kAwaitLimitMs));
        return card->editorFor(id);
    }
    QLineEdit* focusLine(const QString& id) {
        QLineEdit* line = editor(id)->line();
        // Focus moves here without a mouse press, so calling this does not save a field that was
        // edited before.
        line->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([&] { return line->hasFocus(); }, test::kAwaitLimitMs));
        return line;
    }
    void type(QLineEdit* line, const QString& text) {
        // Arabic letters cannot go through QTest's key table; insert() is what typing does.
        line->selectAll();
        // Clears the selected old text first, so an empty text argument leaves the line empty.
        QTest::keyClick(line, Qt::Key_Backspace);
        line->insert(text);
    }
    // Counts the whole journal. The fixture helpers that add definitions and values leave no rows
    // in it, so a test starts from zero.
    std::int64_t journalRows() { return scalar(QStringLiteral("SELECT count(*) FROM change_log")); }
    // Joins the three value columns as text|number|date, with <null> marking SQL NULL so that it
    // differs from an empty string: a number 12.5 reads "<null>|12.5|<null>", an emptied text
    // "|<null>|<null>". The row is found by definition alone, which is enough while a test stores
    // values for one tenant.
    QString stored(const QString& id) {
        return text(QStringLiteral("SELECT coalesce(value_text, '<null>') || '|' || coalesce(value_number, '<null>') || '|' || "
                                   "coalesce(value_date, '<null>') FROM custom_field_values WHERE field_def_id = ?1"),
                    {id});
    }
    // Tells a field that was never stored (0) from one stored as empty (1).
    std::int64_t valueRows(const QString& id) {
        return scalar(QStringLiteral("SELECT count(*) FROM custom_field_values WHERE field_def_id = ?1"), {id});
    }

    // Declared ahead of host because members are destroyed in reverse order: the window and the
    // card in it go first, while the providers they use still exist.
    CustomFieldsProviders providers{*db};
    QWidget host;
    ExtraFieldsCard* card = nullptr;
    QLabel* outside = nullptr;
};

}  // namespace

TEST_F(ExtraFieldsCardTest, EnterSavesOnlyAChangedTrimmedText) {
    const QString note = def(QStringLiteral("ملاحظة"), QStringLiteral("text"));
    const QString filled = def(QStringLiteral("رمز البوابة"), QStringLiteral("text"));
    test::addCustomFieldValue(*db, filled, kTenant, {.text = QStringLiteral("4411")});
    show();
    // The stored value is already in the line before anything is typed.
    EXPECT_EQ(editor(filled)->line()->text(), QStringLiteral("4411"));

    // Empty with nothing stored, and unchanged: no write, no journal entry.
    QTest::keyClick(focusLine(note), Qt::Key_Return);
    QTest::keyClick(focusLine(filled), Qt::Key_Return);
    // Both Enter presses share this one pause, since the checks below cover them together.
    settle();
    EXPECT_EQ(journalRows(), 0);
    EXPECT_EQ(valueRows(note), 0);

    QLineEdit* line = focusLine(note);
    type(line, QStringLiteral("  عداد ٣  "));
    QTest::keyClick(line, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored(note) == QStringLiteral("عداد ٣|<null>|<null>"); }, test::kAwaitLimitMs));
    EXPECT_EQ(line->text(), QStringLiteral("  عداد ٣  "));  // the field keeps what was typed
    // The line still holds the outer spaces while the database holds the trimmed text. The
    // comparison has to be made on the trimmed form, or this second Enter would add another
    // journal row.
    QTest::keyClick(line, Qt::Key_Return);
    settle();
    EXPECT_EQ(journalRows(), 1);

    // Emptying a filled field stores the empty text.
    line = focusLine(filled);
    type(line, QString());
    QTest::keyClick(line, Qt::Key_Return);
    // The row stays and its text becomes '', not NULL; clearing a field does not delete its value.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored(filled) == QStringLiteral("|<null>|<null>"); }, test::kAwaitLimitMs));
    // The journal entry names the tenant, not the field, so the saves of both fields fall under
    // one entity id: one for the note, one for the emptied code.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM change_log WHERE entity_id = ?1 AND entity_table = 'tenants' "
                                    "AND summary_key = 'custom_field_changed'"),
                     {kTenant}),
              2);
}

TEST_F(ExtraFieldsCardTest, APressOutsideSavesOnceAndTabDoesNot) {
    const QString first = def(QStringLiteral("الأول"), QStringLiteral("text"));
    const QString second = def(QStringLiteral("الثاني"), QStringLiteral("text"));
    show();

    QLineEdit* line = focusLine(first);
    type(line, QStringLiteral("بالجدولة"));
    // Tab takes the focus away, which shows that losing focus is not by itself a reason to save.
    QTest::keyClick(line, Qt::Key_Tab);
    settle();
    EXPECT_EQ(valueRows(first), 0);
    EXPECT_EQ(line->text(), QStringLiteral("بالجدولة"));  // not saved, not lost

    line = focusLine(second);
    type(line, QStringLiteral("بالنقر"));
    QTest::keyClick(line, Qt::Key_Return);  // saved by Enter, then the press finds nothing new
    QTest::mouseClick(outside, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored(second) == QStringLiteral("بالنقر|<null>|<null>"); }, test::kAwaitLimitMs));
    settle();
    // One row also proves that the press did not save the first field, whose text is still unsaved
    // at this point.
    EXPECT_EQ(journalRows(), 1);

    line = focusLine(second);
    type(line, QStringLiteral("ثانية"));
    // This time the press comes with new text in the focused line, so it alone causes the second
    // journal row.
    QTest::mouseClick(outside, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored(second) == QStringLiteral("ثانية|<null>|<null>"); }, test::kAwaitLimitMs));
    settle();
    EXPECT_EQ(journalRows(), 2);
    // The unsaved text has outlived two saves of the neighbouring field and the value updates that
    // follow them.
    EXPECT_EQ(editor(first)->line()->text(), QStringLiteral("بالجدولة"));
}

TEST_F(ExtraFieldsCardTest, NumbersAreReadAfterFoldingDigitsAndShownAsNumberText) {
    const QString meter = def(QStringLiteral("العداد"), QStringLiteral("number"));
    const QString area = def(QStringLiteral("المساحة"), QStringLiteral("number"));
    test::addCustomFieldValue(*db, area, kTenant, {.number = 12.0});
    show();
    // A whole number is shown with its decimal part, so the unchanged line reads "12.0" and the
    // Enter below must compare equal to the stored 12.
    EXPECT_EQ(editor(area)->line()->text(), QStringLiteral("12.0"));
    QTest::keyClick(focusLine(area), Qt::Key_Return);

    QLineEdit* line = focusLine(meter);
    // The first text has Arabic digits around U+066B, the Arabic decimal separator: digits are
    // folded but that separator is not, so the text is no number. The third is blank, and with
    // nothing stored a blank has nothing to clear.
    for (const QString& refused : {QStringLiteral("١٢\u066B٥"), QStringLiteral("abc"), QStringLiteral("   ")}) {
        type(line, refused);
        QTest::keyClick(line, Qt::Key_Return);
    }
    settle();
    // Zero covers the three refused texts and the unchanged area field together.
    EXPECT_EQ(journalRows(), 0);
    EXPECT_EQ(line->text(), QStringLiteral("   "));  // the typed text stays

    // With an ordinary dot between the Arabic digits, folding gives "12.5", which goes to the
    // number column.
    type(line, QStringLiteral("١٢.٥"));
    QTest::keyClick(line, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored(meter) == QStringLiteral("<null>|12.5|<null>"); }, test::kAwaitLimitMs));
    EXPECT_EQ(journalRows(), 1);
}

TEST_F(ExtraFieldsCardTest, SwitchDateAndDropDownSaveAsTheyChange) {
    const QString smoker = def(QStringLiteral("مدخن"), QStringLiteral("boolean"));
    const QString moveIn = def(QStringLiteral("تاريخ السكن"), QStringLiteral("date"));
    const QString side = def(QStringLiteral("الجهة"), QStringLiteral("select"), {QStringLiteral("شمال"), QStringLiteral("جنوب")});
    const QString stale = def(QStringLiteral("قديمة"), QStringLiteral("select"), {QStringLiteral("أ")});
    test::addCustomFieldValue(*db, stale, kTenant, {.text = QStringLiteral("محذوفة")});
    show();

    QCheckBox* box = editor(smoker)->checkBox();
    // A boolean with no stored row shows as unchecked.
    EXPECT_FALSE(box->isChecked());
    box->click();
    // Booleans are kept in the text column as "1" and "0".
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored(smoker) == QStringLiteral("1|<null>|<null>"); }, test::kAwaitLimitMs));
    box->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored(smoker) == QStringLiteral("0|<null>|<null>"); }, test::kAwaitLimitMs));
    // The second click updated the existing row; "0" is a stored answer, distinct from having no
    // row.
    EXPECT_EQ(valueRows(smoker), 1);

    DvDualDateField* date = editor(moveIn)->dateField();
    // With no stored date the field shows the clock's today, purely as a display: the pause and
    // the zero below prove that it is not saved.
    EXPECT_EQ(date->value(), clock->today());
    settle();
    EXPECT_EQ(valueRows(moveIn), 0);
    // Emits the field's signal directly in place of working the picker. The date passed along is
    // what gets stored, in ISO form.
    emit date->changed(QDate(2026, 5, 9));
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored(moveIn) == QStringLiteral("<null>|<null>|2026-05-09"); }, test::kAwaitLimitMs));

    QComboBox* options = editor(side)->comboBox();
    EXPECT_EQ(options->count(), 2);
    // No option is preselected, so an unanswered field does not look answered.
    EXPECT_EQ(options->currentIndex(), -1);
    EXPECT_EQ(editor(stale)->comboBox()->currentIndex(), -1);  // a stored text no longer offered
    options->setCurrentIndex(1);
    // QComboBox sends activated() for a user's choice but not for setCurrentIndex(), so the signal
    // is emitted by hand after the index is set.
    emit options->activated(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored(side) == QStringLiteral("جنوب|<null>|<null>"); }, test::kAwaitLimitMs));
    // Showing no selection for an outdated text must not erase it; the stored value is untouched.
    EXPECT_EQ(stored(stale), QStringLiteral("محذوفة|<null>|<null>"));
}

TEST_F(ExtraFieldsCardTest, EditorsFollowTheirOwnFieldsAndTheCardLeavesWithTheLastOne) {
    const QString a = def(QStringLiteral("أ"), QStringLiteral("text"));
    const QString b = def(QStringLiteral("ب"), QStringLiteral("text"));
    show();
    EXPECT_TRUE(card->isShown());
    // Kept to compare addresses later: the card has to reuse this editor across updates, since a
    // rebuilt one would lose unsaved text.
    CustomFieldEditor* editorB = editor(b);
    QLineEdit* line = focusLine(b);
    type(line, QStringLiteral("لم يحفظ"));
    // Moves the focus without a mouse press, so the text remains unsaved.
    outside->setFocus();  // unsaved and unfocused

    const CustomFieldsRepository& repo = providers.customFieldsRepositoryProvider();
    ASSERT_TRUE(awaitResult(repo.archiveDef(a)).isOk());
    // The archive is finished by now, but the card learns of it through its live query, hence the
    // polling.
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->editors().size() == 1; }, test::kAwaitLimitMs));
    EXPECT_EQ(card->editorFor(b), editorB);
    EXPECT_EQ(editorB->line()->text(), QStringLiteral("لم يحفظ"));

    // A value stored elsewhere shows in an unfocused field.
    ASSERT_TRUE(awaitResult(repo.setValue(kTenant, b, {.text = QStringLiteral("من مكان آخر")})).isOk());
    // The incoming value replaces the unsaved text left above. Typed text survives changes to
    // other fields, not a new value for its own field once the focus is gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editorB->line()->text() == QStringLiteral("من مكان آخر"); }, test::kAwaitLimitMs));

    ASSERT_TRUE(awaitResult(repo.unarchiveDef(a)).isOk());
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->editors().size() == 2; }, test::kAwaitLimitMs));
    // The restored field returns to its old first place, ahead of the editor that stayed, rather
    // than being appended.
    EXPECT_EQ(card->editors().at(0)->defId(), a);
    EXPECT_EQ(card->editorFor(b), editorB);

    // A new label shows at once in the same editor.
    ASSERT_TRUE(awaitResult(repo.updateDef(b, {.labelAr = QStringLiteral("ب الجديدة")})).isOk());
    EXPECT_TRUE(QTest::qWaitFor([&] {
        // Searches the labels inside the kept editor, so a match means that this same object was
        // updated.
        for (auto* l : editorB->findChildren<QLabel*>())
            if (l->text() == QStringLiteral("ب الجديدة")) return true;
        return false;
    }, test::kAwaitLimitMs));
    EXPECT_EQ(card->editorFor(b), editorB);

    // A second view of the same record finds its fields at hand and, without a parent, stays off screen.
    ExtraFieldsCard second(providers, *clock, QStringLiteral("tenants"), kTenant);
    // Checked with no wait in between: the shared queries already hold data, so the editors are
    // built during construction.
    EXPECT_EQ(second.editors().size(), 2);
    // isShown() tells whether the card has something to show; isVisible() is Qt's state on screen.
    // A card without a parent can have the first without the second.
    EXPECT_TRUE(second.isShown());
    EXPECT_FALSE(second.isVisible());

    ASSERT_TRUE(awaitResult(repo.archiveDef(a)).isOk());
    ASSERT_TRUE(awaitResult(repo.archiveDef(b)).isOk());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !card->isShown(); }, test::kAwaitLimitMs));
    // A height of zero keeps the empty card from claiming room in the layout around it.
    EXPECT_EQ(card->sizeHint().height(), 0);
}
