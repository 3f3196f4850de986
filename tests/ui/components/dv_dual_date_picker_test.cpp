/*
 * Tests the date picker dialog, which keeps a Hijri text field, a calendar and a preview in step,
 * and the form field that opens it. Typed text and calendar picks both go into the dialog's one
 * selected date, and text in error leaves that date alone. The field takes over the date and emits
 * changed on confirm; cancelling does neither. Actions on a picker opened by the field are queued
 * with whenPickerOpens before the opening step. Several tests set the process-wide language or
 * theme and put Arabic or the light theme back for those that follow.
 */
#include "ui/components/dv_dual_date_picker.h"

#include "core/formatting/dual_date.h"
#include "l10n/bi_text.h"
#include "ui/components/window_fit.h"
#include "ui/theme/dv_theme.h"
#include "support/test_env.h"

#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QScreen>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace dv;

namespace {

// Goes through key events, so the dialog reacts to each partial text as it would for a user.
// Characters are sent as text with an unknown key, since Arabic digits have no key code to name
// here. An empty text just clears the field.
void retype(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    for (QChar ch : text) QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), {});
}

// Runs `act` on the picker once it is open; the field's own click opens it.
void whenPickerOpens(std::function<void(DualDateDialog&)> act) {
    // The zero timer fires on the next turn of the event loop. Arm it right before the opening
    // step: if the loop turns in between, there is no modal widget yet and the check fails. A
    // failed ASSERT leaves only this lambda, not the calling test.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<DualDateDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
    });
}

const QDate kRamadan1(2025, 3, 1);  // 1/9/1446

// One fixed format for every icon, because QImage equality also compares formats.
QImage iconImage(const QToolButton* button) {
    return button->icon().pixmap(18).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The differences of the three channels are added up: 10 + 10 + 4 = 24 still passes, 25 does not.
// Alpha is ignored, so callers deal with transparency themselves.
bool closeTo(const QColor& px, const QColor& c) {
    return std::abs(px.red() - c.red()) + std::abs(px.green() - c.green()) + std::abs(px.blue() - c.blue()) <= 24;
}

int pixelsNear(const QImage& image, const QColor& c) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            n += closeTo(image.pixelColor(x, y), c);
        }
    return n;
}

// Every drawn pixel of the image is of colour `c`, whatever its coverage.
bool drawnOnlyIn(const QImage& image, const QColor& c) {
    bool any = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor px = image.pixelColor(x, y);
            if (px.alpha() < 128) continue;
            any = true;
            if (!closeTo(px, c)) return false;
        }
    return any;
}

}  // namespace

TEST(DualDateDialogTest, TypedHijriDatesSelectTheirDayAndBadTextKeepsTheSelection) {
    DualDateDialog dialog(QDate(2024, 1, 15));
    QLineEdit* hijri = dialog.hijriField();
    EXPECT_EQ(hijri->text(), QStringLiteral("3/7/1445"));
    EXPECT_FALSE(dialog.hijriInError());

    // Arabic-Indic digits and hyphens are read like 1/9/1446, and the calendar page must move
    // along to March 2025.
    retype(hijri, QString::fromUtf8("١-٩-١٤٤٦"));
    EXPECT_EQ(dialog.selectedDate(), kRamadan1);
    EXPECT_FALSE(dialog.hijriInError());
    EXPECT_EQ(dialog.calendar()->monthShown(), 3);
    EXPECT_EQ(dialog.calendar()->yearShown(), 2025);
    EXPECT_EQ(dialog.preview()->text(), formatDualDate(kRamadan1));

    // A two-digit year, a thirteenth month and the year 1300 are each refused. The partial texts
    // on the way there must not move the selection either.
    for (const char* bad : {"1/9/46", "1/13/1446", "1/1/1300"}) {
        retype(hijri, QString::fromLatin1(bad));
        EXPECT_TRUE(dialog.hijriInError()) << bad;
        EXPECT_TRUE(hijri->property("dvError").toBool());
        EXPECT_EQ(dialog.selectedDate(), kRamadan1) << bad;
    }
    // Confirm stays enabled in spite of the error, because a valid selected date still stands
    // behind the text.
    EXPECT_TRUE(dialog.confirmButton()->isEnabled());
}

TEST(DualDateDialogTest, APickedDayRewritesTheHijriTextAndClearsTheError) {
    DualDateDialog dialog(kRamadan1);
    retype(dialog.hijriField(), QStringLiteral("x"));
    ASSERT_TRUE(dialog.hijriInError());
    // Stands in for a click on a day. It has to be a different day from the one selected, as
    // QCalendarWidget signals no change for the same date.
    dialog.calendar()->setSelectedDate(QDate(2025, 3, 2));
    EXPECT_EQ(dialog.selectedDate(), QDate(2025, 3, 2));
    EXPECT_EQ(dialog.hijriField()->text(), QStringLiteral("2/9/1446"));
    EXPECT_FALSE(dialog.hijriInError());
}

TEST(DualDateDialogTest, DaysPastTheHijriTableStaySelectableWithTheHijriFieldInError) {
    DualDateDialog late(QDate(2090, 5, 1));  // a form may hold such a date
    EXPECT_EQ(late.selectedDate(), QDate(2090, 5, 1));
    // With no Hijri form to show, the field is empty and in error, but the Gregorian date is kept
    // and previewed.
    EXPECT_EQ(late.hijriField()->text(), QString());
    EXPECT_TRUE(late.hijriInError());
    EXPECT_EQ(late.preview()->text(), formatDualDate(QDate(2090, 5, 1)));

    DualDateDialog dialog(kRamadan1);
    dialog.calendar()->setSelectedDate(QDate(2080, 1, 1));
    EXPECT_EQ(dialog.selectedDate(), QDate(2080, 1, 1));
    EXPECT_TRUE(dialog.hijriInError());
    // 1 January 2077 still converts and 1 January 2080 does not, so picking the earlier day again
    // clears the error.
    dialog.calendar()->setSelectedDate(QDate(2077, 1, 1));
    EXPECT_FALSE(dialog.hijriInError());
}

TEST(DvDualDateFieldTest, CancelChangesNothingAndConfirmReportsThePick) {
    DvDualDateField field(QStringLiteral("Start"), QDate(2024, 1, 15));
    field.show();
    QSignalSpy spy(&field, &DvDualDateField::changed);

    // True also before a picker has opened; it is of use here because each opening step comes
    // before the wait.
    auto closed = [] { return QApplication::activeModalWidget() == nullptr; };
    // The three openings differ on purpose: a mouse click, a direct openPicker and the Return key.
    // The first two are left by Escape and by the cancel button, and neither may emit changed or
    // alter the value.
    whenPickerOpens([](DualDateDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    QTest::mouseClick(&field, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(closed, test::kAwaitLimitMs));
    whenPickerOpens([](DualDateDialog& d) { d.cancelButton()->click(); });
    field.openPicker();
    ASSERT_TRUE(QTest::qWaitFor(closed, test::kAwaitLimitMs));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(field.value(), QDate(2024, 1, 15));

    whenPickerOpens([](DualDateDialog& d) {
        retype(d.hijriField(), QStringLiteral("1/9/1446"));
        retype(d.hijriField(), QStringLiteral("1/9/14"));  // in error: the last valid day stands
        d.confirmButton()->click();
    });
    QTest::keyClick(&field, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.count() == 1; }, test::kAwaitLimitMs));
    // Guards the access to the first signal below, which would be out of range if the wait had
    // timed out.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toDate(), kRamadan1);
    EXPECT_EQ(field.value(), kRamadan1);
}

// A screen reader hears the painted field as its label and its date, and opens its picker as a click does.
TEST(DvDualDateFieldTest, AScreenReaderReadsItsLabelAndDateAndOpensItsPicker) {
    DvDualDateField field(QStringLiteral("Payment date"), kRamadan1);
    field.show();
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&field);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::ComboBox);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Payment date"));
    EXPECT_FALSE(a->text(QAccessible::Value).isEmpty());
    // The value is read aloud as it is, so it must carry no blanks at either end.
    EXPECT_EQ(a->text(QAccessible::Value), a->text(QAccessible::Value).trimmed());
    QAccessibleActionInterface* press = a->actionInterface();
    ASSERT_NE(press, nullptr);
    bool opened = false;
    whenPickerOpens([&](DualDateDialog& d) {
        opened = true;
        d.cancelButton()->click();
    });
    press->doAction(QAccessibleActionInterface::pressAction());
    // Both conditions are needed: without opened, the wait would end at once, before any picker
    // had appeared. The queued lambda also holds opened by reference, so the test must not end
    // before it has run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened && QApplication::activeModalWidget() == nullptr; }, test::kAwaitLimitMs));
}

TEST(DvDualDateFieldTest, ShowsTheFormOfTheInterfaceLanguage) {
    for (const char* lang : {"ar", "en"}) {
        CurrentLanguage::set(lang);
        // Field and dialog are built afresh after each language change, so each pass reads texts
        // made under its own language.
        DvDualDateField field(bi(QStringLiteral("البداية"), QStringLiteral("Start")), kRamadan1);
        DualDateDialog dialog(kRamadan1);
        EXPECT_EQ(field.text(), formatDualDate(kRamadan1, QString::fromLatin1(lang))) << lang;
        // The Arabic joining word belongs to the Arabic form only, so it must be absent in
        // English.
        EXPECT_EQ(field.text().contains(QString::fromUtf8("الموافق")), QByteArray(lang) == "ar") << lang;
        EXPECT_EQ(dialog.preview()->text(), field.text());
        EXPECT_EQ(dialog.confirmButton()->text(), bi(QStringLiteral("تأكيد"), QStringLiteral("Confirm")));
    }
    CurrentLanguage::set("ar");
}

TEST(DualDateDialogTest, TheMonthGridFitsWithNamesAndArrowsOfTheLanguage) {
    for (Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        DvTheme::instance().apply(brightness, 1.0);
        const AppColorTokens& t = DvTheme::tokens();
        for (const char* lang : {"ar", "en"}) {
            CurrentLanguage::set(lang);
            const bool arabic = CurrentLanguage::isArabic();
            DualDateDialog dialog(QDate(2026, 3, 18));
            dialog.setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
            dialog.show();
            // Column widths are only meaningful once the shown dialog has been laid out.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            QCalendarWidget* calendar = dialog.calendar();

            // Seven day columns share the grid's width; none is cut off.
            auto* grid = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
            ASSERT_NE(grid, nullptr);
            int shown = 0, total = 0;
            for (int col = 0; col < grid->model()->columnCount(); ++col) {
                // A column that is hidden or has no width, such as one for week numbers, is not a
                // day column and must not count towards the seven.
                if (grid->isColumnHidden(col) || grid->columnWidth(col) == 0) continue;
                ++shown;
                total += grid->columnWidth(col);
                // The 1 allows for rounding: in a viewport 285 wide, 285 / 7 is 40 and a column
                // may be 39. The total is checked below, so that wide columns cannot push the last
                // one out of view.
                EXPECT_GE(grid->columnWidth(col), grid->viewport()->width() / 7 - 1) << lang;
            }
            EXPECT_EQ(shown, 7) << lang;
            EXPECT_LE(total, grid->viewport()->width()) << lang;

            // Month and weekday names in the interface language.
            const QLocale locale = calendar->locale();
            EXPECT_EQ(locale.language(), arabic ? QLocale::Arabic : QLocale::English) << lang;
            auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
            ASSERT_NE(month, nullptr);
            EXPECT_EQ(month->text(), arabic ? QString::fromUtf8("مارس") : QStringLiteral("March"));
            // Row 0 of the grid's model holds the weekday headings, so its first column must name
            // the day on which the locale's week starts.
            const QString weekday = grid->model()->data(grid->model()->index(0, 0)).toString();
            EXPECT_EQ(weekday, locale.dayName(locale.firstDayOfWeek(), QLocale::ShortFormat)) << lang;

            // The month strip's text and chevrons in the colour that stands on it,
            // the chevrons pointing back and on in reading order.
            EXPECT_GT(pixelsNear(month->grab().toImage(), t.onPrimary), 20) << lang;
            auto* prev = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_prevmonth"));
            auto* next = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth"));
            ASSERT_TRUE(prev && next);
            EXPECT_TRUE(drawnOnlyIn(iconImage(prev), t.onPrimary)) << lang;
            EXPECT_TRUE(drawnOnlyIn(iconImage(next), t.onPrimary)) << lang;
            const QImage before = iconImage(prev);
            // Turning the direction round must swap the chevrons: next now looks as prev did, and
            // prev no longer does. Comparing the images avoids having to know which way either
            // arrow points.
            dialog.setLayoutDirection(arabic ? Qt::LeftToRight : Qt::RightToLeft);
            EXPECT_EQ(iconImage(next), before) << lang;
            EXPECT_NE(iconImage(prev), before) << lang;
            EXPECT_TRUE(drawnOnlyIn(iconImage(prev), t.onPrimary)) << lang;
        }
    }
    CurrentLanguage::set("ar");
    DvTheme::instance().apply(Brightness::Light, 1.0);
}

// Each weekday heads its column whole at every text size: the short names
// where they fit, else their one-letter form (Arabic short names are whole
// words, "الخميس" read "الخمي…" at the larger text).
TEST(DualDateDialogTest, WeekdayNamesFitTheirColumnsAtEveryTextSize) {
    for (const double scale : {1.0, 1.3}) {
        DvTheme::instance().apply(Brightness::Light, scale);
        for (const char* lang : {"ar", "en"}) {
            CurrentLanguage::set(lang);
            DualDateDialog dialog(QDate(2026, 3, 18));
            dialog.setLayoutDirection(CurrentLanguage::isArabic() ? Qt::RightToLeft : Qt::LeftToRight);
            dialog.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            auto* grid = dialog.calendar()->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
            ASSERT_NE(grid, nullptr);
            // Measured inside the loop, after the theme has been applied at this scale.
            const QFontMetrics fm(DvTheme::font(12, 600));
            // Item views keep the focus frame margin plus one pixel free on each side of a text.
            // With a frame margin of 2 that is 2 * (2 + 1) = 6 pixels on top of the name's width.
            const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
            for (int col = 0; col < grid->model()->columnCount(); ++col) {
                if (grid->isColumnHidden(col) || grid->columnWidth(col) == 0) continue;
                const QString name = grid->model()->data(grid->model()->index(0, col)).toString();
                EXPECT_LE(fm.horizontalAdvance(name) + margins, grid->columnWidth(col)) << lang << " at " << scale << ": " << name.toStdString();
            }
        }
    }
    CurrentLanguage::set("ar");
    DvTheme::instance().apply(Brightness::Light, 1.0);
}

// Qt centres a dialog over the window of its parent, here the form the field
// stands in: a form at the application window's edge put the taller picker
// past that edge. The picker opens inside the application's window (and the
// screen), from a form at its top and at its start, at both text sizes.
TEST(DvDualDateFieldTest, ThePickerOpensInsideTheApplicationsWindow) {
    keepDialogsInPlace();  // as the run's window does
    struct Case {
        const char* edge;
        QRect window;  // within the offscreen screen of 800 × 600
        QPoint form;   // the form's place within the window
    };
    for (const double scale : {1.0, 1.3})
        for (const Case& c : {Case{"top", {0, 60, 800, 540}, {150, 0}}, Case{"start", {100, 0, 700, 600}, {0, 200}}}) {
            SCOPED_TRACE(std::string(c.edge) + (scale > 1 ? " larger" : " normal"));
            DvTheme::instance().apply(Brightness::Light, scale);
            QWidget window;
            window.setGeometry(c.window);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            // Declared after window so that it is destroyed first; the other way round, window
            // would delete this stack object as its child. The field below is on the heap and
            // belongs to the form.
            QDialog form(&window);
            auto* field = new DvDualDateField(QStringLiteral("Paid on"), kRamadan1, &form);
            field->setGeometry(10, 10, 280, field->sizeHint().height());
            form.resize(300, 120);
            // A dialog is placed in screen coordinates, so the window's corner is added: the top
            // case puts the form at (150, 60), the start case at (100, 200).
            form.move(window.geometry().topLeft() + c.form);
            form.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
            field->openPicker();
            // The picker is looked up as a child of the field, and openPicker must have returned
            // with it still open for this to find it.
            auto* picker = field->findChild<DualDateDialog*>();
            ASSERT_NE(picker, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(picker));
            // The part of the window that is on the screen; for the top case at most y 60 to 600,
            // so a picker centred over a form at y 60 has to be moved down.
            const QRect place = window.frameGeometry() & window.screen()->availableGeometry();
            EXPECT_TRUE(place.contains(picker->frameGeometry()))
                << picker->frameGeometry().x() << "," << picker->frameGeometry().y() << " " << picker->width() << "×" << picker->height();
            // Closes the picker before the form and its field go out of scope.
            picker->reject();
        }
    DvTheme::instance().apply(Brightness::Light, 1.0);
}
