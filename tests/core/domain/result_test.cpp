/*
 * Checks Result, which holds either a value or an AppFailure, and AppFailure itself, which wraps
 * one of several failure kinds. A failure passes through map untouched, fold runs one branch,
 * requireValue throws on a failure, and catchUnexpected turns a thrown exception back into a
 * failure. The AppFailure tests cover the code and message key each kind gives and the typed
 * access through as.
 */
#include "core/domain/result.h"

#include <gtest/gtest.h>

using namespace dv;

TEST(Result, MapOverErrKeepsFailureAndNeverCallsFunction) {
    Result<int> r = NotFoundFailure{"contracts", "c1"};
    bool called = false;
    // The mapped type is QString, so the failure has to move into a Result of another type with no
    // value to convert.
    Result<QString> mapped = r.map([&](int v) { called = true; return QString::number(v); });
    EXPECT_FALSE(called);
    ASSERT_TRUE(mapped.isErr());
    EXPECT_EQ(mapped.failure(), AppFailure(NotFoundFailure{"contracts", "c1"}));
}

TEST(Result, MapOverOkTransformsValue) {
    Result<int> r = 41;
    EXPECT_EQ(r.map([](int v) { return v + 1; }).requireValue(), 42);
}

TEST(Result, FoldCallsExactlyOneBranch) {
    int okCalls = 0, errCalls = 0;
    Result<int> ok = 7;
    Result<int> err = UnexpectedFailure{};
    // The counters are shared by both calls, so a wrong branch run in either one shows up as a 2.
    EXPECT_EQ(ok.fold([&](int v) { ++okCalls; return v; }, [&](const AppFailure&) { ++errCalls; return -1; }), 7);
    EXPECT_EQ(err.fold([&](int v) { ++okCalls; return v; }, [&](const AppFailure&) { ++errCalls; return -1; }), -1);
    EXPECT_EQ(okCalls, 1);
    EXPECT_EQ(errCalls, 1);
}

TEST(Result, RequireValueOnErrRaisesStateErrorNamingTheCode) {
    Result<int> r = NotFoundFailure{"tenants", "x"};
    try {
        (void)r.requireValue();
        FAIL() << "expected a state error";
    } catch (const std::logic_error& e) {
        // DVR-1002 is the code of NotFoundFailure, so the exception text tells which failure was
        // ignored.
        EXPECT_STREQ(e.what(), "requireValue on Err(DVR-1002)");
    }
}

TEST(Result, CatchUnexpectedTurnsExceptionsIntoUnexpectedFailure) {
    QString logged;
    // The lambda names its return type because its body only throws: left out, the type would be
    // deduced as void.
    Result<int> r = catchUnexpected([]() -> Result<int> { throw std::runtime_error("disk gone"); },
                                    [&](const char* what) { logged = QString::fromUtf8(what); });
    ASSERT_TRUE(r.isErr());
    EXPECT_TRUE(r.failure().is<UnexpectedFailure>());
    EXPECT_EQ(logged, "disk gone");
}

struct FailureCase {
    const char* name;
    AppFailure failure;
    const char* code;
    const char* key;
};

TEST(AppFailure, CodesAndMessageKeys) {
    // A conflict gives its own key as the message key, here ticketClosed. Validation does not: its
    // requiredField stays with the field, and the message key is failureValidation.
    const FailureCase cases[] = {
        {"validation", ValidationFailure::of("name", "requiredField"), "DVR-1001", "failureValidation"},
        {"notFound", NotFoundFailure{"contracts", "1"}, "DVR-1002", "failureNotFound"},
        {"conflict", ConflictFailure{"ticketClosed", std::nullopt}, "DVR-1003", "ticketClosed"},
        {"backup", BackupFailure{"boom\ntrace"}, "DVR-2002", "failureBackup"},
        {"unexpected", UnexpectedFailure{}, "DVR-9001", "failureUnexpected"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.failure.code(), c.code);
        EXPECT_EQ(c.failure.messageKey(), c.key);
    }
}

TEST(AppFailure, ConflictWithoutDetailAndValidationWithOneEntry) {
    AppFailure conflict = ConflictFailure{"ticketClosed", std::nullopt};
    // as returns a pointer, null for another kind, so a fatal check comes before it is
    // dereferenced.
    ASSERT_NE(conflict.as<ConflictFailure>(), nullptr);
    EXPECT_FALSE(conflict.as<ConflictFailure>()->detail.has_value());

    AppFailure v = ValidationFailure::of("name", "requiredField");
    const auto* vf = v.as<ValidationFailure>();
    ASSERT_NE(vf, nullptr);
    ASSERT_EQ(vf->fieldErrors.size(), 1);
    EXPECT_EQ(vf->fieldErrors.value("name"), "requiredField");
}
