/*
 * Runs the custom field repository against a database and checks it from three sides: the result
 * each call returns, the rows and journal entries read back by SQL, and what its live queries
 * deliver. A definition is created under a scope first, because values are stored against its id;
 * whether it has values then decides if it can be deleted or only archived. The tests step the
 * fixture's clock by hand, so keys and timestamps can be compared exactly. Journal checks read the
 * latest entry, which makes the order of writes inside a test matter.
 */
#include "features/custom_fields/data/custom_fields_repository.h"

#include "features/custom_fields/domain/custom_field_rules.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/custom_field_fixtures.h"
#include "support/test_env.h"

using namespace dv;
using dv::test::awaitResult;

namespace {

class CustomFieldsRepositoryTest : public ::testing::Test, protected test::AppDbFixture {
protected:
    // Returns the new definition's id. A failed creation is recorded without ending the test and
    // gives an empty id, so later checks that use the id are likely to fail as well; look at the
    // first failure.
    QString create(const QString& scope, const QString& label, const QString& type = QStringLiteral("text"),
                   std::optional<QString> options = std::nullopt) {
        const auto r = awaitResult(repo.createDef({.entityTable = scope, .labelAr = label, .fieldType = type,
                                                   .options = options}));
        EXPECT_TRUE(r.isOk());
        return r.isOk() ? r.value() : QString();
    }
    VoidResult set(const QString& entity, const QString& def, const CustomFieldInput& in) {
        return awaitResult(repo.setValue(entity, def, in));
    }
    std::int64_t journalCount() { return scalar(QStringLiteral("SELECT count(*) FROM change_log")); }
    // Gives "op|table|id|summary" of the entry with the highest seq, with "-" where the summary is
    // NULL. Call it straight after the write it should describe.
    QString lastJournal() {
        return text(QStringLiteral("SELECT op || '|' || entity_table || '|' || entity_id || '|' || "
                                   "coalesce(summary_key, '-') FROM change_log ORDER BY seq DESC LIMIT 1"));
    }
    // The stored value columns of one record's field: "text|number|date" with "<null>" for NULL.
    QString stored(const QString& def, const QString& entity) {
        // Each column needs its own coalesce: in SQL, joining a NULL with || makes the whole text
        // NULL, and the other two columns would be lost.
        return text(QStringLiteral("SELECT coalesce(value_text, '<null>') || '|' || coalesce(value_number, '<null>') || "
                                   "'|' || coalesce(value_date, '<null>') FROM custom_field_values "
                                   "WHERE field_def_id = ?1 AND entity_id = ?2"),
                    {def, entity});
    }
    template <typename T>
    T firstValue(std::unique_ptr<LiveQuery<T>> q) {
        // Waits for the query to leave Loading rather than to reach Data, so a query that fails
        // ends the wait at once and is reported by the state check below.
        EXPECT_TRUE(QTest::qWaitFor([&] { return q->state() != LiveQueryBase::State::Loading; }, test::kAwaitLimitMs));
        EXPECT_EQ(q->state(), LiveQueryBase::State::Data);
        // The query is owned by this call and ends with it, so the caller gets a snapshot that
        // later writes do not change. T{} lets the test go on after a recorded failure.
        return q->value().value_or(T{});
    }
    QStringList labels(const std::vector<CustomFieldDef>& defs) {
        QStringList out;
        for (const auto& d : defs) out << d.labelAr;
        return out;
    }

    // Base classes are constructed before members, so db must already be set by the fixture's
    // constructor; setting it later, in SetUp, would be too late for this initializer.
    CustomFieldsRepository repo{*db};
};

}  // namespace

TEST_F(CustomFieldsRepositoryTest, CreateDefNumbersKeysAndPositionsPerScope) {
    // Read before the first creation because the key contains the creation time.
    const std::int64_t t0 = clock->nowMs();
    const QString first = create(QStringLiteral("tenants"), QStringLiteral("  رقم العداد "));
    // Moves the time between the two creations, so the second key must carry its own time, t0 +
    // 1234, and not that of the first.
    clock->advanceMs(1234);
    const QString second = create(QStringLiteral("tenants"), QStringLiteral("رمز البوابة"), QStringLiteral("select"),
                                  optionsJson(parseOptions(QStringLiteral("A, ,B\u060CC,,"))));
    create(QStringLiteral("properties"), QStringLiteral("أخرى"));

    // The number in the key starts at 1 while the position starts at 0, so the first field of a
    // scope gets cf_1 and 0. The spaces typed around the label are gone.
    EXPECT_EQ(text(QStringLiteral("SELECT field_key || '|' || sort_order || '|' || label_ar || '|' || "
                                  "coalesce(label_en, '<null>') || '|' || is_required || '|' || coalesce(options, '<null>') "
                                  "FROM custom_field_defs WHERE id = ?1"),
                   {first}),
              QStringLiteral("cf_1_%1|0|رقم العداد|<null>|0|<null>").arg(t0));
    EXPECT_EQ(text(QStringLiteral("SELECT field_key || '|' || sort_order || '|' || options FROM custom_field_defs WHERE id = ?1"),
                   {second}),
              QStringLiteral("cf_2_%1|1|[\"A\",\"B\",\"C\"]").arg(t0 + 1234));
    EXPECT_EQ(lastJournal().section('|', 0, 1), QStringLiteral("I|custom_field_defs"));
    EXPECT_TRUE(lastJournal().endsWith(QStringLiteral("|-")));

    // Deleted and archived definitions keep their numbers: the next one never repeats a key.
    const QString units = create(QStringLiteral("property_nodes"), QStringLiteral("الطابق"));
    ASSERT_TRUE(awaitResult(repo.deleteDef(units)).isOk());
    clock->advanceMs(1);
    const QString again = create(QStringLiteral("property_nodes"), QStringLiteral("الطابق"));
    // The deleted field had number 1 and position 0. Its row still counts, so the new field gets
    // cf_2 and position 1 although it is the only live one in its scope.
    EXPECT_EQ(text(QStringLiteral("SELECT field_key || '|' || sort_order FROM custom_field_defs WHERE id = ?1"), {again}),
              QStringLiteral("cf_2_%1|1").arg(clock->nowMs()));
}

TEST_F(CustomFieldsRepositoryTest, CreateAndUpdateRefuseBadInputBeforeAnyWrite) {
    const auto refused = [](const Result<QString>& r, const char* field, const char* key) {
        // A failed ASSERT inside a lambda leaves only the lambda, so the remaining refusals are
        // still checked.
        ASSERT_TRUE(r.isErr());
        EXPECT_EQ(r.failure(), AppFailure(ValidationFailure::of(QString::fromLatin1(field), QString::fromLatin1(key))));
        EXPECT_EQ(r.failure().code(), QStringLiteral("DVR-1001"));
    };
    // An unknown scope and an unknown type give the same failure, on "def" and not on a single
    // input.
    refused(awaitResult(repo.createDef({.entityTable = "owners", .labelAr = "جيد", .fieldType = "text"})), "def", "invalid");
    refused(awaitResult(repo.createDef({.entityTable = "tenants", .labelAr = "جيد", .fieldType = "money"})), "def", "invalid");
    // The scope is checked before the label.
    refused(awaitResult(repo.createDef({.entityTable = "owners", .labelAr = "  ", .fieldType = "text"})), "def", "invalid");
    refused(awaitResult(repo.createDef({.entityTable = "tenants", .labelAr = " \t ", .fieldType = "text"})), "labelAr",
            "requiredField");
    // Both tables are counted, so a refused call may leave neither a definition nor a journal
    // entry behind.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM custom_field_defs")), 0);
    EXPECT_EQ(journalCount(), 0);

    const QString id = create(QStringLiteral("contracts"), QStringLiteral("قديم"), QStringLiteral("select"),
                              QStringLiteral("[\"x\"]"));
    const auto blank = awaitResult(repo.updateDef(id, {.labelAr = "  "}));
    ASSERT_TRUE(blank.isErr());
    clock->advanceMs(10);
    // An edit replaces the options as a whole: passing none clears the stored ["x"] instead of
    // keeping it. The type and the scope stay as they were created.
    ASSERT_TRUE(awaitResult(repo.updateDef(id, {.labelAr = " جديد ", .options = std::nullopt, .isSearchable = true})).isOk());
    EXPECT_EQ(text(QStringLiteral("SELECT label_ar || '|' || coalesce(options, '<null>') || '|' || is_searchable || '|' || "
                                  "field_type || '|' || entity_table || '|' || (updated_at - created_at) "
                                  "FROM custom_field_defs WHERE id = ?1"),
                   {id}),
              QStringLiteral("جديد|<null>|1|select|contracts|10"));
    EXPECT_EQ(lastJournal(), QStringLiteral("U|custom_field_defs|%1|def_updated").arg(id));
    // One entry for the creation and one for the successful edit; the refused blank label added
    // none.
    EXPECT_EQ(journalCount(), 2);
}

TEST_F(CustomFieldsRepositoryTest, SetValueEncodesByTheFieldsTypeInOneRowPerRecord) {
    const QString yesNo = create(QStringLiteral("tenants"), QStringLiteral("مدخن"), QStringLiteral("boolean"));
    const QString number = create(QStringLiteral("tenants"), QStringLiteral("العداد"), QStringLiteral("number"));
    const QString note = create(QStringLiteral("tenants"), QStringLiteral("ملاحظة"));
    const QString date = create(QStringLiteral("tenants"), QStringLiteral("التاريخ"), QStringLiteral("date"));
    const QString choice = create(QStringLiteral("tenants"), QStringLiteral("الجهة"), QStringLiteral("select"),
                                  QStringLiteral("[\"شمال\",\"جنوب\"]"));

    // A boolean has no column of its own: it is kept in the text column as "1" or "0".
    ASSERT_TRUE(set("t-1", yesNo, {.boolean = true}).isOk());
    EXPECT_EQ(stored(yesNo, "t-1"), QStringLiteral("1|<null>|<null>"));
    ASSERT_TRUE(set("t-1", yesNo, {.boolean = false}).isOk());
    EXPECT_EQ(stored(yesNo, "t-1"), QStringLiteral("0|<null>|<null>"));
    // The second write changed the existing row. A record has at most one row per field, so the
    // count stays at 1.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM custom_field_values WHERE field_def_id = ?1"), {yesNo}), 1);
    // A changed value is journaled against the record it belongs to, here tenants and t-1, and not
    // against the row that holds the value.
    EXPECT_EQ(lastJournal(), QStringLiteral("U|tenants|t-1|custom_field_changed"));

    // Only the argument of the field's own type counts.
    ASSERT_TRUE(set("t-1", number, {.text = QStringLiteral("12")}).isOk());
    EXPECT_EQ(stored(number, "t-1"), QStringLiteral("<null>|<null>|<null>"));
    ASSERT_TRUE(set("t-1", note, {.number = 3.0}).isOk());
    EXPECT_EQ(stored(note, "t-1"), QStringLiteral("<null>|<null>|<null>"));
    ASSERT_TRUE(set("t-1", number, {.text = QStringLiteral("x"), .number = 12.5}).isOk());
    EXPECT_EQ(stored(number, "t-1"), QStringLiteral("<null>|12.5|<null>"));
    ASSERT_TRUE(set("t-1", date, {.date = QStringLiteral("2026-03-01")}).isOk());
    EXPECT_EQ(stored(date, "t-1"), QStringLiteral("<null>|<null>|2026-03-01"));
    ASSERT_TRUE(set("t-1", choice, {.text = QStringLiteral("جنوب")}).isOk());
    EXPECT_EQ(stored(choice, "t-1"), QStringLiteral("جنوب|<null>|<null>"));

    // An empty text is a value: the field can then only be archived.
    ASSERT_TRUE(set("t-2", note, {.text = QString()}).isOk());
    EXPECT_EQ(stored(note, "t-2"), QStringLiteral("|<null>|<null>"));
    const auto counts = valueCountsOf(firstValue(repo.watchValueCounts()));
    EXPECT_EQ(counts.value(note), 1);    // t-1 holds three NULLs, t-2 the empty text
    EXPECT_FALSE(counts.contains(number) && counts.value(number) != 1);
    // The one empty text on t-2 is enough to refuse the deletion, and the definition must stay
    // unmarked.
    const auto refused = awaitResult(repo.deleteDef(note));
    ASSERT_TRUE(refused.isErr());
    EXPECT_EQ(refused.failure(), AppFailure(ValidationFailure::of(QStringLiteral("def"), QStringLiteral("fieldHasValues"))));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM custom_field_defs WHERE deleted_at IS NOT NULL")), 0);

    // An unknown definition is reported by table and id, which tells it apart from a validation
    // failure.
    const auto missing = set("t-1", QStringLiteral("nope"), {.text = QStringLiteral("x")});
    ASSERT_TRUE(missing.isErr());
    EXPECT_EQ(missing.failure(), AppFailure(NotFoundFailure{QStringLiteral("custom_field_defs"), QStringLiteral("nope")}));
}

TEST_F(CustomFieldsRepositoryTest, DeletingAFieldOfEmptyRowsMarksThemDeletedAndAValueRevivesItsRow) {
    const QString def = create(QStringLiteral("expenses"), QStringLiteral("المرجع"), QStringLiteral("number"));
    // An input without any argument still writes a row. It holds no value, so it does not stand in
    // the way of deleting the field.
    ASSERT_TRUE(set("e-1", def, {}).isOk());  // three NULLs
    // Separates the time of the deletion from that of the write. The query below finds the row
    // only if the deletion stamped both of its columns.
    clock->advanceMs(50);
    ASSERT_TRUE(awaitResult(repo.deleteDef(def)).isOk());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM custom_field_values WHERE deleted_at = ?1 AND updated_at = ?1"),
                     {clock->nowMs()}),
              1);
    EXPECT_EQ(lastJournal(), QStringLiteral("D|custom_field_defs|%1|-").arg(def));
    EXPECT_TRUE(firstValue(repo.watchAllDefs()).empty());
    EXPECT_TRUE(firstValue(repo.watchValues("e-1", "expenses")).isEmpty());

    // A value can still be written after its field was deleted. No live row was left by then, so
    // the single one counted below shows that the write cleared the deletion mark.
    ASSERT_TRUE(set("e-1", def, {.number = 4.0}).isOk());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM custom_field_values WHERE deleted_at IS NULL")), 1);
}

TEST_F(CustomFieldsRepositoryTest, ArchivingHidesAFieldFromRecordsAndKeepsItsValuesKeyAndPlace) {
    const QString a = create(QStringLiteral("properties"), QStringLiteral("أ"));
    // The field to be archived sits between two others, so its return to the middle shows that its
    // position was kept; at either end a lost position could go unnoticed.
    const QString b = create(QStringLiteral("properties"), QStringLiteral("ب"));
    const QString c = create(QStringLiteral("properties"), QStringLiteral("ج"));
    ASSERT_TRUE(set("p-1", b, {.text = QStringLiteral("قيمة")}).isOk());
    const QString keyBefore = text(QStringLiteral("SELECT field_key FROM custom_field_defs WHERE id = ?1"), {b});

    clock->advanceMs(5);
    ASSERT_TRUE(awaitResult(repo.archiveDef(b)).isOk());
    EXPECT_EQ(lastJournal(), QStringLiteral("U|custom_field_defs|%1|def_archived").arg(b));
    // watchDefs is the view for records and leaves archived fields out; watchAllDefs still lists
    // them, in their old place.
    EXPECT_EQ(labels(firstValue(repo.watchDefs("properties"))), (QStringList{"أ", "ج"}));
    EXPECT_EQ(labels(firstValue(repo.watchAllDefs())), (QStringList{"أ", "ب", "ج"}));
    // Archiving leaves the count alone, so an archived field with values is still known to have
    // them.
    EXPECT_EQ(valueCountsOf(firstValue(repo.watchValueCounts())).value(b), 1);
    // Values of archived fields stay readable, and can still be stored.
    ASSERT_TRUE(set("p-2", b, {.text = QStringLiteral("ثانية")}).isOk());
    EXPECT_EQ(firstValue(repo.watchValues("p-1", "properties")).value(b).valueText, QStringLiteral("قيمة"));

    ASSERT_TRUE(awaitResult(repo.unarchiveDef(b)).isOk());
    EXPECT_EQ(lastJournal(), QStringLiteral("U|custom_field_defs|%1|def_restored").arg(b));
    EXPECT_EQ(labels(firstValue(repo.watchDefs("properties"))), (QStringList{"أ", "ب", "ج"}));
    EXPECT_EQ(text(QStringLiteral("SELECT field_key FROM custom_field_defs WHERE id = ?1"), {b}), keyBefore);
    Q_UNUSED(a);
    Q_UNUSED(c);
}

TEST_F(CustomFieldsRepositoryTest, AFailedJournalEntryLeavesArchivingUndone) {
    // One active and one archived field, so that archiving and restoring can both be tried while
    // the journal refuses entries.
    const QString def = create(QStringLiteral("tenants"), QStringLiteral("حقل"));
    const QString archived = create(QStringLiteral("tenants"), QStringLiteral("مؤرشف"));
    ASSERT_TRUE(awaitResult(repo.archiveDef(archived)).isOk());
    // Joins id, archive mark and update time of every definition into one text, so a change to any
    // of them shows up in a single comparison.
    const QString before = text(QStringLiteral("SELECT group_concat(id || ':' || coalesce(archived_at, '-') || ':' || updated_at) "
                                               "FROM custom_field_defs"));
    const std::int64_t journal = journalCount();
    // SQLite keeps a TEMP trigger on the connection that created it, so it has to be made through
    // db for the repository's writes to meet it. RAISE(ABORT) then fails each insert into the
    // journal.
    ASSERT_TRUE(awaitResult(db->run<Unit>([](DbSession& s) -> VoidResult {
                    s.executeOnce(QStringLiteral("CREATE TEMP TRIGGER no_journal BEFORE INSERT ON change_log "
                                                 "BEGIN SELECT RAISE(ABORT, 'journal closed'); END"));
                    return Unit{};
                })).isOk());
    // With the clock moved, an updated_at that was written and not rolled back would differ from
    // the snapshot.
    clock->advanceMs(100);

    const auto archive = awaitResult(repo.archiveDef(def));
    ASSERT_TRUE(archive.isErr());
    EXPECT_TRUE(archive.failure().is<UnexpectedFailure>());
    const auto restore = awaitResult(repo.unarchiveDef(archived));
    ASSERT_TRUE(restore.isErr());
    EXPECT_TRUE(restore.failure().is<UnexpectedFailure>());

    // The change and its journal entry stand or fall together: when the entry cannot be written,
    // the definition's row must be unchanged too.
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat(id || ':' || coalesce(archived_at, '-') || ':' || updated_at) "
                                  "FROM custom_field_defs")),
              before);
    EXPECT_EQ(journalCount(), journal);
}

TEST_F(CustomFieldsRepositoryTest, LiveQueriesFollowScopeRecordAndWrites) {
    const QString tenantField = create(QStringLiteral("tenants"), QStringLiteral("المستأجر"));
    const QString ticketField = create(QStringLiteral("maintenance_tickets"), QStringLiteral("البلاغ"));
    const QString contractField = create(QStringLiteral("contracts"), QStringLiteral("العقد"));
    // The same id under two scopes: each record view sees only its own scope's values.
    ASSERT_TRUE(set("x-1", tenantField, {.text = QStringLiteral("للمستأجر")}).isOk());
    ASSERT_TRUE(set("x-1", ticketField, {.text = QStringLiteral("للبلاغ")}).isOk());
    ASSERT_TRUE(set("x-2", tenantField, {.text = QStringLiteral("آخر")}).isOk());

    const auto values = firstValue(repo.watchValues("x-1", "tenants"));
    ASSERT_EQ(values.size(), 1);
    EXPECT_EQ(values.value(tenantField).valueText, QStringLiteral("للمستأجر"));

    // Ordered by the text order of the scope names, then position.
    EXPECT_EQ(labels(firstValue(repo.watchAllDefs())), (QStringList{"العقد", "البلاغ", "المستأجر"}));

    // This query is kept, unlike those passed to firstValue, so that it can be seen to change
    // after a later write.
    auto counts = repo.watchValueCounts();
    EXPECT_EQ(counts->tables(), QSet<QString>{QStringLiteral("custom_field_values")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return counts->state() == LiveQueryBase::State::Data; }, test::kAwaitLimitMs));
    EXPECT_EQ(valueCountsOf(*counts->value()).value(tenantField), 2);
    // A field without values is missing from the counts instead of being listed with 0, so readers
    // must treat absence as zero.
    EXPECT_FALSE(valueCountsOf(*counts->value()).contains(contractField));
    ASSERT_TRUE(set("c-1", contractField, {.text = QStringLiteral("x")}).isOk());
    EXPECT_TRUE(QTest::qWaitFor([&] { return valueCountsOf(*counts->value()).value(contractField) == 1; }, test::kAwaitLimitMs));
}

TEST_F(CustomFieldsRepositoryTest, FixturesWriteRowsTheRepositoryReads) {
    // The helpers write through the database and not through the repository. Other tests build on
    // such rows, so this one checks that the repository understands them, including the JSON form
    // of the options.
    const QString def = test::addCustomFieldDef(*db, {.labelAr = QStringLiteral("قائمة"), .fieldType = QStringLiteral("select"),
                                                      .options = {QStringLiteral("أ"), QStringLiteral("ب")}});
    test::addCustomFieldDef(*db, {.labelAr = QStringLiteral("مؤرشف"), .archived = true});
    test::addCustomFieldValue(*db, def, QStringLiteral("t-1"), {.text = QStringLiteral("ب")});
    const auto defs = firstValue(repo.watchDefs("tenants"));
    // Both rows fall under the helper's default scope, tenants. The archived one is left out here
    // and is counted only in the list of all definitions below.
    ASSERT_EQ(defs.size(), 1);
    EXPECT_EQ(selectOptions(defs[0].options), (QStringList{"أ", "ب"}));
    EXPECT_EQ(firstValue(repo.watchAllDefs()).size(), 2);
    EXPECT_EQ(firstValue(repo.watchValues("t-1", "tenants")).value(def).valueText, QStringLiteral("ب"));
}
