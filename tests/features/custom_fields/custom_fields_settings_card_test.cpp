/*
 * Drives the settings card for custom fields and the dialogs it opens as a user would, then checks
 * the rows shown and the database. A click leads to a repository call, for archiving and deleting
 * through a question first; the write then comes back to the card through two live lists,
 * definitions and value counts. As this takes time, the tests wait for a condition and pause for a
 * fixed time mainly where nothing should change. The interface is set to English while the field
 * labels stay Arabic, so expected texts mix both.
 */
#include "features/custom_fields/presentation/custom_fields_settings_card.h"

#include "features/custom_fields/presentation/custom_field_def_dialog.h"
#include "ui/components/elided_label.h"
#include "l10n/app_localizations.h"
#include "l10n/bi_text.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/custom_field_fixtures.h"
#include "support/fixtures/question_look.h"
#include "ui/components/dv_pill.h"
#include "ui/theme/dv_theme.h"
#include "support/test_env.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

#include <atomic>
#include <chrono>
#include <thread>

using namespace dv;
using dv::test::awaitResult;

namespace {

class SettingsCardTest : public ::testing::Test, protected test::AppDbFixture {
protected:
    // The language is shared by the whole process, so it is set before any card is built and put
    // back to Arabic by the destructor; tests that run later would otherwise see English texts.
    SettingsCardTest() { CurrentLanguage::set(QStringLiteral("en")); }
    ~SettingsCardTest() override { CurrentLanguage::set(QStringLiteral("ar")); }

    // Builds the card and returns once both lists have data. Until the counts arrive, a field with
    // values would still offer its delete button, and checks on the buttons would depend on
    // timing.
    void show() {
        card = std::make_unique<CustomFieldsSettingsCard>(providers);
        card->resize(700, 600);
        card->show();
        // The card holds the two lists; the providers hand out the same ones.
        const auto defs = providers.allCustomFieldDefsProvider();
        const auto counts = providers.customFieldValueCountsProvider();
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return defs->state() == LiveQueryBase::State::Data && counts->state() == LiveQueryBase::State::Data;
        }, test::kAwaitLimitMs));
    }
    // A pause before checking that nothing happened.
    void settle() { QTest::qWait(150); }
    // "title | subtitle | buttons" of every row.
    QStringList shown() {
        QStringList out;
        for (QWidget* row : card->rows()) {
            QStringList buttons;
            // Lists object names and not captions, so the expected button lists do not depend on
            // the language.
            for (auto* b : row->findChildren<QPushButton*>()) buttons << b->objectName();
            out << row->findChild<ElidedLabel*>(QStringLiteral("title"))->text() + QStringLiteral(" | ") +
                       row->findChild<ElidedLabel*>(QStringLiteral("subtitle"))->text() + QStringLiteral(" | ") +
                       buttons.join(QLatin1Char(','));
        }
        return out;
    }
    // Gives null when no such row exists. Look the row up again after each change instead of
    // keeping the pointer, since the card may have replaced the widget.
    QWidget* row(const QString& id) { return card->findChild<QWidget*>(QStringLiteral("cf-row-") + id); }
    QDialog* question() {
        QDialog* d = nullptr;
        // The single "=" is meant: each poll stores what it found in d and ends the wait when that
        // is not null. On a timeout the failure is recorded and null is returned.
        EXPECT_TRUE(QTest::qWaitFor([&] { return (d = card->findChild<QDialog*>(QStringLiteral("customFieldQuestion"))); }, test::kAwaitLimitMs));
        return d;
    }
    bool waitShown(const QStringList& expected) {
        // Reports nothing by itself, so the result has to be wrapped in an EXPECT or ASSERT.
        return QTest::qWaitFor([&] { return shown() == expected; }, test::kAwaitLimitMs);
    }
    QString lastOptions() {
        // The highest rowid picks the definition inserted last, which lets a test read its options
        // without knowing the id.
        return text(QStringLiteral("SELECT coalesce(options, '<null>') FROM custom_field_defs ORDER BY rowid DESC LIMIT 1"));
    }

    // Declared before the card because members are destroyed in reverse order: the card goes
    // first, while the providers it was built on still exist.
    CustomFieldsProviders providers{*db};
    std::unique_ptr<CustomFieldsSettingsCard> card;
};

}  // namespace

TEST(CustomFieldCounts, ArabicCountsFollowThePluralRules) {
    // Arabic has separate forms for 0, 1 and 2, and beyond that the last two digits decide. 103
    // ends in 03 and takes the plural like 3, while 102 takes the same word as 11.
    const AppLocalizationsAr ar;
    const struct {
        qint64 n;
        const char* text;
    } cases[] = {{0, "بلا قيم"},   {1, "قيمة واحدة"}, {2, "قيمتان"},   {3, "3 قيم"},
                 {11, "11 قيمة"}, {102, "102 قيمة"}, {103, "103 قيم"}};
    for (const auto& c : cases) EXPECT_EQ(ar.fieldUsageValues(c.n), QString::fromUtf8(c.text)) << c.n;
    const AppLocalizationsEn en;
    EXPECT_EQ(en.fieldUsageValues(0), QStringLiteral("no values"));
    EXPECT_EQ(en.fieldUsageValues(1), QStringLiteral("1 value"));
    EXPECT_EQ(en.fieldUsageValues(2), QStringLiteral("2 values"));
}

TEST_F(SettingsCardTest, RowsAreGroupedByScopeNameAndShowTheirActionsByStateAndCount) {
    const QString tenantNote = test::addCustomFieldDef(*db, {.labelAr = "ملاحظة", .searchable = true});
    const QString side = test::addCustomFieldDef(
        *db, {.entityTable = "properties", .labelAr = "الجهة", .fieldType = "select", .options = {"شمال", "جنوب"}});
    // Two archived fields in one scope, one without values and one with two, show that only the
    // count decides whether an archived row offers delete.
    const QString old = test::addCustomFieldDef(*db, {.entityTable = "contracts", .labelAr = "قديم", .archived = true});
    const QString oldUsed = test::addCustomFieldDef(
        *db, {.entityTable = "contracts", .labelAr = "قديم مستعمل", .fieldType = "number", .archived = true});
    // A deleted definition must not appear at all, so the list below has four rows for five
    // definitions.
    test::addCustomFieldDef(*db, {.entityTable = "expenses", .labelAr = "محذوف", .deleted = true});
    test::addCustomFieldValue(*db, tenantNote, "t-1", {.text = QString()});  // an empty text is a value
    test::addCustomFieldValue(*db, oldUsed, "c-1", {.number = 1.0});
    test::addCustomFieldValue(*db, oldUsed, "c-2", {.number = 2.0});
    test::addCustomFieldValue(*db, side, "p-1", {});  // three NULLs count for nothing
    show();

    // Groups follow the scope names, Contracts, Properties, Tenants, and not the order of
    // insertion. Active rows offer edit and archive, archived rows offer restore, and delete is
    // added only where there are no values.
    EXPECT_EQ(shown(), (QStringList{
                           "قديم | Contracts · Text · no values | restore,delete",
                           "قديم مستعمل | Contracts · Number · 2 values | restore",
                           "الجهة | Properties · Dropdown · شمال، جنوب · no values | edit,archive,delete",
                           "ملاحظة | Tenants · Text · 1 value | edit,archive",
                       }));
    EXPECT_EQ(row(tenantNote)->findChildren<DvPill*>().size(), 1);
    EXPECT_EQ(row(tenantNote)->findChild<DvPill*>()->label(), QStringLiteral("Searchable"));
    EXPECT_EQ(row(old)->findChild<DvPill*>()->label(), QStringLiteral("Archived"));
    EXPECT_TRUE(row(old)->findChild<ElidedLabel*>(QStringLiteral("title"))->struckThrough());

    // Restore runs at once; archive asks first, and only yes archives.
    row(old)->findChild<QPushButton*>(QStringLiteral("restore"))->click();
    // The archive button appearing is the sign that the restore has been stored and has come back
    // through the live list. The first test of row(old) covers a moment without the row.
    ASSERT_TRUE(QTest::qWaitFor([&] { return row(old) && row(old)->findChild<QPushButton*>(QStringLiteral("archive")); }, test::kAwaitLimitMs));
    row(side)->findChild<QPushButton*>(QStringLiteral("archive"))->click();
    QDialog* ask = question();
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->windowTitle(), QStringLiteral("Archive this field?"));
    ask->reject();
    settle();
    // The one left is the archived number field, as the other contracts field has just been
    // restored. A rejected question that archived anyway would make it 2.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM custom_field_defs WHERE archived_at IS NOT NULL")), 1);
    row(side)->findChild<QPushButton*>(QStringLiteral("archive"))->click();
    question()->findChild<QPushButton*>(QStringLiteral("yes"))->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return row(side) && row(side)->findChild<QPushButton*>(QStringLiteral("restore")); }, test::kAwaitLimitMs));

    // Delete asks too, its yes in `danger` and Enter on Cancel; yes deletes a field without values and the row goes.
    DvTheme::instance().apply(Brightness::Light, 1.0);
    row(old)->findChild<QPushButton*>(QStringLiteral("delete"))->click();
    ask = question();
    ASSERT_TRUE(ask);
    // The helper describes what is wrong with the question's look, so an empty text means that
    // nothing was found.
    EXPECT_EQ(test::questionFault(ask->findChild<QPushButton*>(QStringLiteral("cancel")), ask->findChild<QPushButton*>(QStringLiteral("yes")),
                                  DvTheme::tokens().danger, true),
              "");
    // The message label is looked for by its text among all labels of the question.
    bool messageSeen = false;
    for (auto* l : ask->findChildren<QLabel*>())
        messageSeen |= l->text() == QStringLiteral("Permanently delete \"قديم\"? This cannot be undone.");
    EXPECT_TRUE(messageSeen);
    ask->findChild<QPushButton*>(QStringLiteral("yes"))->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return row(old) == nullptr; }, test::kAwaitLimitMs));
}

TEST_F(SettingsCardTest, TheDialogChecksItsFieldsAndSavesTrimmedLabelAndCompactOptions) {
    show();
    CustomFieldDefDialog* dialog = card->openDialog();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("New field"));
    EXPECT_EQ(dialog->scopeBox()->currentData().toString(), QStringLiteral("properties"));
    EXPECT_EQ(dialog->typeBox()->currentData().toString(), QStringLiteral("text"));
    EXPECT_FALSE(dialog->searchableSwitch()->isChecked());
    // isHidden reads the widget's own flag and does not depend on whether its parents are on
    // screen.
    EXPECT_TRUE(dialog->optionsRow()->isHidden());

    // Nothing typed: the label is required.
    dialog->saveButton()->click();
    settle();
    EXPECT_TRUE(dialog->labelError()->isVisibleTo(dialog));
    EXPECT_EQ(dialog->labelError()->text(), QStringLiteral("This field is required"));

    dialog->labelField()->setText(QStringLiteral("  الجهة  "));
    // Entries are chosen by their stored key through findData, so reordering or translating the
    // list does not break the test.
    dialog->scopeBox()->setCurrentIndex(dialog->scopeBox()->findData(QStringLiteral("tenants")));
    dialog->typeBox()->setCurrentIndex(dialog->typeBox()->findData(QStringLiteral("select")));
    EXPECT_FALSE(dialog->optionsRow()->isHidden());
    // Only separators and blanks: this parses to no options at all, which a select field must not
    // be saved with.
    dialog->optionsField()->setText(QStringLiteral(" , \u060C ,, "));
    dialog->saveButton()->click();
    settle();
    EXPECT_TRUE(dialog->optionsError()->isVisibleTo(dialog));
    // Neither of the two refused saves may have reached the database.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM custom_field_defs")), 0);

    // A QPointer turns null when the dialog is destroyed, which is how the tests see it close. The
    // plain pointer must not be used after that until it is set again.
    QPointer<CustomFieldDefDialog> open = dialog;
    dialog->optionsField()->setText(QStringLiteral("A, ,B\u060CC,,"));
    dialog->searchableSwitch()->setChecked(true);
    dialog->saveButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, test::kAwaitLimitMs));  // closed on success
    EXPECT_EQ(text(QStringLiteral("SELECT label_ar || '|' || entity_table || '|' || field_type || '|' || options || '|' || "
                                  "is_searchable FROM custom_field_defs")),
              QStringLiteral("الجهة|tenants|select|[\"A\",\"B\",\"C\"]|1"));

    // A text field typed with options text while "select" was chosen stores none.
    dialog = card->openDialog();
    open = dialog;
    dialog->labelField()->setText(QStringLiteral("رمز"));
    dialog->scopeBox()->setCurrentIndex(dialog->scopeBox()->findData(QStringLiteral("tenants")));
    dialog->typeBox()->setCurrentIndex(dialog->typeBox()->findData(QStringLiteral("select")));
    dialog->optionsField()->setText(QStringLiteral("x"));
    // The options field still holds "x" when the type goes back to text, so the save has to go by
    // the chosen type and not by what the field contains.
    dialog->typeBox()->setCurrentIndex(dialog->typeBox()->findData(QStringLiteral("text")));
    dialog->saveButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, test::kAwaitLimitMs));
    EXPECT_EQ(lastOptions(), QStringLiteral("<null>"));
    // New fields go to the end of their scope's group.
    EXPECT_TRUE(waitShown({"الجهة | Tenants · Dropdown · A، B، C · no values | edit,archive,delete",
                           "رمز | Tenants · Text · no values | edit,archive,delete"}));
}

TEST_F(SettingsCardTest, EditingKeepsScopeAndTypeAndShowsOptionsWithTheArabicComma) {
    const QString side = test::addCustomFieldDef(
        *db, {.entityTable = "properties", .labelAr = "الجهة", .fieldType = "select", .options = {"شمال", "جنوب"}});
    const QString note = test::addCustomFieldDef(*db, {.entityTable = "properties", .labelAr = "ملاحظة"});
    show();

    row(side)->findChild<QPushButton*>(QStringLiteral("edit"))->click();
    auto* dialog = card->findChild<CustomFieldDefDialog*>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Edit field"));
    // The stored JSON list is shown as plain text joined by a separator that parsing accepts, so
    // it can be edited and saved again as it stands.
    EXPECT_EQ(dialog->optionsField()->text(), QStringLiteral("شمال، جنوب"));
    // Scope and type can be chosen only while creating a field; values already stored were encoded
    // by that type.
    EXPECT_FALSE(dialog->scopeBox()->isEnabled());
    EXPECT_FALSE(dialog->typeBox()->isEnabled());
    QPointer<CustomFieldDefDialog> open = dialog;
    dialog->labelField()->setText(QStringLiteral("الاتجاه"));
    dialog->optionsField()->setText(QStringLiteral("شرق، غرب"));
    dialog->saveButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, test::kAwaitLimitMs));
    EXPECT_EQ(text(QStringLiteral("SELECT label_ar || '|' || options FROM custom_field_defs WHERE id = ?1"), {side}),
              QStringLiteral("الاتجاه|[\"شرق\",\"غرب\"]"));

    // Editing a field of another type stores no options.
    ASSERT_TRUE(awaitResult(db->run<Unit>([note](DbSession& s) -> VoidResult {
                    s.execute(QStringLiteral("UPDATE custom_field_defs SET options = '[\"x\"]' WHERE id = ?1"), {note});
                    return Unit{};
                })).isOk());
    // The definition is handed over without options although its row has some. Nothing is edited
    // before saving, and the save must still write NULL.
    dialog = card->openDialog(CustomFieldDef{.id = note, .entityTable = "properties", .labelAr = "ملاحظة", .fieldType = "text"});
    open = dialog;
    dialog->saveButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, test::kAwaitLimitMs));
    EXPECT_EQ(text(QStringLiteral("SELECT coalesce(options, '<null>') FROM custom_field_defs WHERE id = ?1"), {note}),
              QStringLiteral("<null>"));
}

TEST_F(SettingsCardTest, TheEnglishLabelIsOptionalAndComesBackWhenEditing) {
    show();
    CustomFieldDefDialog* dialog = card->openDialog();
    QPointer<CustomFieldDefDialog> open = dialog;
    dialog->labelField()->setText(QStringLiteral("الجهة"));
    dialog->englishLabelField()->setText(QStringLiteral("  Side  "));
    dialog->saveButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, test::kAwaitLimitMs));
    const QString id = text(QStringLiteral("SELECT id FROM custom_field_defs"));
    EXPECT_EQ(text(QStringLiteral("SELECT label_en FROM custom_field_defs")), QStringLiteral("Side"));

    // The dialog closing and the new row appearing are separate events, so the row is waited for
    // before it is clicked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return row(id) != nullptr; }, test::kAwaitLimitMs));
    row(id)->findChild<QPushButton*>(QStringLiteral("edit"))->click();
    dialog = card->findChild<CustomFieldDefDialog*>();
    ASSERT_TRUE(dialog);
    open = dialog;
    EXPECT_EQ(dialog->englishLabelField()->text(), QStringLiteral("Side"));
    // An English label of blanks only is stored as NULL and not as an empty text, just as if it
    // had never been given.
    dialog->englishLabelField()->setText(QStringLiteral("   "));
    dialog->saveButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, test::kAwaitLimitMs));
    EXPECT_EQ(text(QStringLiteral("SELECT coalesce(label_en, '<null>') FROM custom_field_defs")), QStringLiteral("<null>"));
}

TEST_F(SettingsCardTest, AFailedSaveLeavesTheDialogOpenAsItWas) {
    show();
    // Every insert into the journal now fails, and with it the save that needs one. It is set up
    // after the card has loaded and before the dialog is opened.
    ASSERT_TRUE(awaitResult(db->run<Unit>([](DbSession& s) -> VoidResult {
                    s.executeOnce(QStringLiteral("CREATE TEMP TRIGGER no_journal BEFORE INSERT ON change_log "
                                                 "BEGIN SELECT RAISE(ABORT, 'journal closed'); END"));
                    return Unit{};
                })).isOk());
    CustomFieldDefDialog* dialog = card->openDialog();
    QPointer<CustomFieldDefDialog> open = dialog;
    dialog->labelField()->setText(QStringLiteral("رمز البوابة"));
    // The worker is held: a save that fails at once would end (and re-enable
    // the buttons) inside the click, before the running state could be seen.
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto held = db->run<Unit>([release](DbSession&) -> VoidResult {
        while (!release->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return Unit{};
    });
    // A failed ASSERT returns from the test at once; without this guard the job would then loop
    // forever. Being declared after held, it is also destroyed before it.
    const auto letGo = qScopeGuard([&] { release->store(true); });
    dialog->saveButton()->click();
    EXPECT_TRUE(dialog->saving());
    EXPECT_FALSE(dialog->saveButton()->isEnabled());
    EXPECT_FALSE(dialog->cancelButton()->isEnabled());
    release->store(true);
    // open is tested first, so that dialog is not touched if it closed by mistake. The wait ends
    // only when the dialog is still there and the save is over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !open.isNull() && !dialog->saving(); }, test::kAwaitLimitMs));
    EXPECT_TRUE(dialog->saveButton()->isEnabled());
    EXPECT_EQ(dialog->saveButton()->text(), QStringLiteral("Save"));
    EXPECT_EQ(dialog->labelField()->text(), QStringLiteral("رمز البوابة"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM custom_field_defs")), 0);
    // Closing by Cancel shows that the button works again after the failed save, and not just that
    // it looks enabled.
    dialog->cancelButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, test::kAwaitLimitMs));
}

TEST_F(SettingsCardTest, APressOutsideTheDialogClosesItWithoutSaving) {
    show();
    CustomFieldDefDialog* dialog = card->openDialog();
    QPointer<CustomFieldDefDialog> open = dialog;
    dialog->labelField()->setText(QStringLiteral("لن يحفظ"));
    dialog->typeBox()->setCurrentIndex(1);  // pressing inside keeps it open
    QTest::mouseClick(dialog->labelField(), Qt::LeftButton);
    EXPECT_FALSE(open.isNull());
    // The press lands on the button that would open a new dialog. If it both closed this one and
    // reached the button, the check after the pause would find a second dialog.
    QTest::mouseClick(card->newButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, test::kAwaitLimitMs));
    settle();
    EXPECT_EQ(card->findChildren<CustomFieldDefDialog*>().size(), 0);  // the press went no further
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM custom_field_defs")), 0);
}

// Opens the drop-down with the mouse and clicks one of its entries, as a
// person does, while `open` says the dialog is still there. The list takes a
// release that comes soon after its opening for the end of the opening click,
// so the entry is clicked (never as a double click) until it is chosen.
void pickWithMouse(const QPointer<CustomFieldDefDialog>& open, QComboBox* box, int row) {
    QAbstractItemView* list = box->view();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        if (open.isNull()) return true;  // the press closed the dialog: the caller sees it
        if (!list->isVisible()) {
            // A hidden list means either that the entry has been chosen or that the list was not
            // opened yet; the box's index tells which. If the wanted row is already current,
            // nothing is clicked at all.
            if (box->currentIndex() == row) return true;
            QTest::mouseClick(box, Qt::LeftButton);
            return false;
        }
        // Brings the entry into view first, because the click position is taken from its rectangle
        // inside the viewport.
        list->scrollTo(list->model()->index(row, 0));
        const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at, QApplication::doubleClickInterval() + 1);
        // A click never ends the wait by itself. The next poll looks at the list and the index
        // again and decides whether another click is needed.
        return false;
    }, test::kAwaitLimitMs));
}

// The drop-downs' lists are the dialog's own: an entry clicked with the mouse
// is chosen and the dialog stays, so a field of any scope and type can be made.
TEST_F(SettingsCardTest, AnEntryOfScopeOrTypeClickedWithTheMouseIsChosenAndTheDialogStays) {
    show();
    CustomFieldDefDialog* dialog = card->openDialog();
    QPointer<CustomFieldDefDialog> open = dialog;
    dialog->labelField()->setText(QStringLiteral("رقم العداد"));
    // Goes by position here, since the mouse needs a row: 2 must be tenants and, further down, 3
    // must be select. Reordering the entries means changing these numbers.
    pickWithMouse(open, dialog->scopeBox(), 2);
    ASSERT_FALSE(open.isNull());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->scopeBox()->currentData().toString(), QStringLiteral("tenants"));
    pickWithMouse(open, dialog->typeBox(), 3);
    ASSERT_FALSE(open.isNull());
    EXPECT_EQ(dialog->typeBox()->currentData().toString(), QStringLiteral("select"));
    EXPECT_TRUE(dialog->optionsRow()->isVisible());
    dialog->optionsField()->setText(QStringLiteral("أ، ب"));
    dialog->saveButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, test::kAwaitLimitMs));
    EXPECT_EQ(text(QStringLiteral("SELECT entity_table || '|' || field_type FROM custom_field_defs")), QStringLiteral("tenants|select"));
}

TEST_F(SettingsCardTest, WhileCountsLoadEveryRowOffersDeleteAndTheRepositoryStillRefusesAFieldWithValues) {
    const QString used = test::addCustomFieldDef(*db, {.labelAr = QStringLiteral("مستعمل")});
    test::addCustomFieldValue(*db, used, QStringLiteral("t-1"), {.text = QStringLiteral("x")});
    // Holding this list keeps it loaded, and the card made below gets the same one. Its row is
    // therefore there at once, with no wait.
    auto defs = providers.allCustomFieldDefsProvider();  // the list is at hand, the counts are not
    ASSERT_TRUE(QTest::qWaitFor([&] { return defs->state() == LiveQueryBase::State::Data; }, test::kAwaitLimitMs));
    // The worker is held so the counts cannot arrive before the delete is pressed.
    auto release = std::make_shared<std::atomic<bool>>(false);
    // Jobs that come after this one have to wait for it, first the query for the counts and later
    // the delete.
    auto held = db->run<Unit>([release](DbSession&) -> VoidResult {
        while (!release->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return Unit{};
    });
    // Built by hand because show() waits for the counts, which cannot arrive while the worker is
    // held.
    card = std::make_unique<CustomFieldsSettingsCard>(providers);
    card->show();
    const auto letGo = qScopeGuard([&] { release->store(true); });
    ASSERT_EQ(card->rows().size(), 1);
    // The field has a value, but its count is not known yet, so the button is offered. The card's
    // buttons are thus only a convenience; the rule itself is kept by the repository.
    QPushButton* remove = row(used)->findChild<QPushButton*>(QStringLiteral("delete"));
    ASSERT_TRUE(remove);
    remove->click();
    question()->findChild<QPushButton*>(QStringLiteral("yes"))->click();
    release->store(true);
    (void)awaitResult(held);  // only its end is awaited
    settle();
    // The confirmed delete ran after the release and was refused because of the stored value, so
    // the definition is still live.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM custom_field_defs WHERE deleted_at IS NULL")), 1);
    // Once the count of 1 has arrived, the same row no longer offers delete.
    EXPECT_TRUE(waitShown({"مستعمل | Tenants · Text · 1 value | edit,archive"}));
}
