#include "ui/components/dv_dual_date_picker.h"

#include "core/formatting/dual_date.h"
#include "l10n/bi_text.h"
#include "ui/components/hijri_entry.h"
#include "ui/components/leading_text.h"
#include "l10n/spoken_text.h"
#include "ui/theme/dv_theme.h"

#include <QAccessibleWidget>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace dv {
namespace {
constexpr int kContentWidth = 380, kCalendarHeight = 300, kRadius = 6;
constexpr qreal kDateTextSize = 12.5;
const QDate kFirstDay(2000, 1, 1);
const QDate kLastDay(2100, 1, 1);

// A label's own size and weight; colours stay with the theme's style sheet.
QString fontRule(qreal px, int weight) {
    return QStringLiteral("font-size: %1px; font-weight: %2;")
        .arg(std::lround(px * DvTheme::textScale()))
        .arg(weight);
}

void repolish(QWidget* w) {
    w->style()->unpolish(w);
    w->style()->polish(w);
    w->update();
}

// A chevron drawn in `color`, pointing to the left or to the right.
QIcon chevronIcon(bool pointsLeft, const QColor& color) {
    constexpr int kSize = 18;
    QIcon icon;
    for (qreal dpr : {1.0, 2.0}) {
        QPixmap pm(QSize(kSize, kSize) * dpr);
        pm.setDevicePixelRatio(dpr);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const qreal tip = pointsLeft ? 6.5 : 11.5, tail = pointsLeft ? 11.5 : 6.5;
        p.drawPolyline(QPolygonF({QPointF(tail, 4), QPointF(tip, 9), QPointF(tail, 14)}));
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

// The month calendar of the dialog: names and week start in the interface
// language, day cells painted with the theme's colours, and chevrons for the
// month steps that point the way the strip reads.
class DvMonthCalendar final : public QCalendarWidget {
public:
    explicit DvMonthCalendar(QWidget* parent) : QCalendarWidget(parent) {
        QLocale locale = CurrentLanguage::isArabic() ? QLocale(QLocale::Arabic, QLocale::SaudiArabia)
                                                     : QLocale(QLocale::English, QLocale::UnitedStates);
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        setLocale(locale);
        // The year in the month header is a number: ASCII digits in both
        // languages. The header's button copies the year field's text.
        if (auto* year = findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit"))) {
            QLocale digits(QLocale::English, QLocale::UnitedStates);
            digits.setNumberOptions(QLocale::OmitGroupSeparator);
            year->setLocale(digits);
            if (auto* shown = findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton"))) shown->setText(year->text());
        }
        setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        fitDayNames();
        if (auto* view = findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"))) {
            // The headers' minimum follows the font's widest glyph, which for the
            // Arabic face is wider than a seventh of the calendar.
            view->horizontalHeader()->setMinimumSectionSize(1);
            view->verticalHeader()->setMinimumSectionSize(1);
        }
        restyle();
        connect(&DvTheme::instance(), &DvTheme::changed, this, [this] { restyle(); });
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QCalendarWidget::resizeEvent(e);
        fitDayNames();
    }

    bool event(QEvent* e) override {
        const bool done = QCalendarWidget::event(e);
        // The base class puts its own arrows back on these.
        if (e->type() == QEvent::LayoutDirectionChange || e->type() == QEvent::StyleChange) applyChevrons();
        return done;
    }

    void paintCell(QPainter* p, const QRect& rect, QDate date) const override {
        const AppColorTokens& t = DvTheme::tokens();
        const bool selected = date == selectedDate();
        const bool outside = date.month() != monthShown() || date < minimumDate() || date > maximumDate();
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->fillRect(rect, t.surface);
        if (selected) {
            const qreal d = std::max(0, std::min(rect.width(), rect.height()) - 6);
            QRectF dot(0, 0, d, d);
            dot.moveCenter(QRectF(rect).center());
            p->setPen(Qt::NoPen);
            p->setBrush(t.primary);
            p->drawEllipse(dot);
        }
        p->setFont(DvTheme::font(13, selected ? 600 : 400));
        p->setPen(selected ? t.onPrimary : outside ? t.textSubtle : t.textPrimary);
        // Day numbers in ASCII digits, like every other number the application writes.
        p->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
        p->restore();
    }

private:
    // The weekdays' short names where each fits its seventh of the calendar; else
    // their one-letter form: Arabic short names are whole words ("الخميس"), cut
    // at a larger text size.
    void fitDayNames() {
        // The grid spans the calendar's width, whose layout may not have reached the grid yet.
        const auto* view = findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
        const int room = (width() - (view ? 2 * view->frameWidth() : 0)) / 7;
        const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        const QFontMetrics fm(DvTheme::font(12, 600));
        int widest = 0;
        for (int d = Qt::Monday; d <= Qt::Sunday; ++d) widest = std::max(widest, fm.horizontalAdvance(locale().dayName(d, QLocale::ShortFormat)));
        const HorizontalHeaderFormat format = widest + margins <= room ? ShortDayNames : SingleLetterDayNames;
        if (horizontalHeaderFormat() != format) setHorizontalHeaderFormat(format);
    }

    void restyle() {
        const AppColorTokens& t = DvTheme::tokens();
        QTextCharFormat header;
        header.setForeground(t.textMuted);
        header.setBackground(t.surface);
        header.setFont(DvTheme::font(12, 600));
        setHeaderTextFormat(header);
        fitDayNames();  // a new text size
        // No weekend colouring: every weekday name takes the header's look.
        for (int d = Qt::Monday; d <= Qt::Sunday; ++d) setWeekdayTextFormat(Qt::DayOfWeek(d), QTextCharFormat());
        applyChevrons();
        update();
    }

    void applyChevrons() {
        const QColor color = DvTheme::tokens().onPrimary;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        if (auto* prev = findChild<QToolButton*>(QStringLiteral("qt_calendar_prevmonth")))
            prev->setIcon(chevronIcon(!rtl, color));
        if (auto* next = findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth")))
            next->setIcon(chevronIcon(rtl, color));
    }
};
}  // namespace

DualDateDialog::DualDateDialog(QDate initial, QWidget* parent) : QDialog(parent), selected_(initial) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(0);

    calendar_ = new DvMonthCalendar(this);
    calendar_->setObjectName(QStringLiteral("calendar"));
    calendar_->setDateRange(kFirstDay, kLastDay);
    calendar_->setFixedSize(kContentWidth, kCalendarHeight);
    column->addWidget(calendar_);

    auto* divider = new QFrame(this);
    divider->setProperty("dvDivider", true);
    divider->setFixedHeight(1);
    column->addSpacing(8);
    column->addWidget(divider);
    column->addSpacing(12);

    auto* hijriLabel = new QLabel(bi(QStringLiteral("هجري (أم القرى)"), QStringLiteral("Hijri (Umm al-Qura)")), this);
    setTextStyle(hijriLabel, DvTextStyle::BodySmall);
    column->addWidget(hijriLabel);
    column->addSpacing(4);
    hijri_ = new QLineEdit(this);
    hijri_->setObjectName(QStringLiteral("hijri"));
    hijri_->setPlaceholderText(bi(QStringLiteral("يوم/شهر/سنة هـ"), QStringLiteral("dd/mm/yyyy AH")));
    column->addWidget(hijri_);
    column->addSpacing(8);

    preview_ = new QLabel(this);
    preview_->setObjectName(QStringLiteral("preview"));
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setProperty("dvTone", "primary");
    preview_->setStyleSheet(fontRule(kDateTextSize, 600));
    // The preview is the Arabic dual date in both languages: it reads right to left.
    preview_->setLayoutDirection(Qt::RightToLeft);
    column->addWidget(preview_);
    column->addSpacing(16);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    cancel_ = new QPushButton(bi(QStringLiteral("إلغاء"), QStringLiteral("Cancel")), this);
    cancel_->setProperty("dvButton", "text");
    confirm_ = new QPushButton(bi(QStringLiteral("تأكيد"), QStringLiteral("Confirm")), this);
    confirm_->setProperty("dvButton", "filled");
    confirm_->setDefault(true);
    actions->addWidget(cancel_);
    actions->addWidget(confirm_);
    column->addLayout(actions);

    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm_, &QPushButton::clicked, this, &QDialog::accept);
    connect(calendar_, &QCalendarWidget::selectionChanged, this, [this] {
        if (!settingCalendar_) onGregorianChanged(calendar_->selectedDate());
    });
    connect(hijri_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!settingText_) onHijriChanged(text);
    });

    select(initial);
    settingText_ = true;
    hijri_->setText(hijriEntryText(initial));
    settingText_ = false;
    // A starting date the Hijri table does not reach cannot be shown there.
    setHijriError(hijri_->text().isEmpty());
}

void DualDateDialog::select(QDate date) {
    selected_ = date;
    settingCalendar_ = true;
    calendar_->setSelectedDate(date);
    calendar_->setCurrentPage(calendar_->selectedDate().year(), calendar_->selectedDate().month());
    settingCalendar_ = false;
    preview_->setText(formatDualDate(date, CurrentLanguage::localeName()));
}

void DualDateDialog::onGregorianChanged(QDate day) {
    select(day);
    settingText_ = true;
    hijri_->setText(hijriEntryText(day));
    settingText_ = false;
    // A day past the Hijri table stays selected; the empty Hijri field shows why.
    setHijriError(hijri_->text().isEmpty());
}

void DualDateDialog::onHijriChanged(const QString& text) {
    const std::optional<QDate> day = gregorianFromHijriEntry(text);
    setHijriError(!day);
    if (day) select(*day);
}

void DualDateDialog::setHijriError(bool error) {
    hijriError_ = error;
    hijri_->setProperty("dvError", error);
    repolish(hijri_);
}

void showDualDatePicker(QWidget* parent, QDate initial, std::function<void(QDate)> onConfirmed) {
    // open(), not exec(): no nested event loop under a caller the router may delete.
    auto* dialog = new DualDateDialog(initial, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::accepted, parent,
                     [dialog, onConfirmed = std::move(onConfirmed)] { onConfirmed(dialog->selectedDate()); });
    dialog->open();
}

namespace {

// The field is painted, not made of widgets: a screen reader hears it as a
// drop-down named by its label whose value is the date in both calendars, and
// can open its picker as Enter does.
class DualDateFieldAccessible final : public QAccessibleWidget {
public:
    explicit DualDateFieldAccessible(DvDualDateField* field) : QAccessibleWidget(field, QAccessible::ComboBox) {
        addControllingSignal(QStringLiteral("changed(QDate)"));
    }
    QString text(QAccessible::Text t) const override {
        const auto* field = static_cast<const DvDualDateField*>(widget());
        if (t == QAccessible::Name) return field->label();
        if (t == QAccessible::Value) return spokenText(field->text());
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction()) static_cast<DvDualDateField*>(widget())->openPicker();
    }
};

QAccessibleInterface* dualDateFieldFactory(const QString& key, QObject* object) {
    auto* field = qobject_cast<DvDualDateField*>(object);
    return field && key == QLatin1String(DvDualDateField::staticMetaObject.className()) ? new DualDateFieldAccessible(field) : nullptr;
}

}  // namespace

DvDualDateField::DvDualDateField(const QString& label, QDate value, QWidget* parent)
    : QWidget(parent), label_(label), value_(value) {
    static const bool accessible = (QAccessible::installFactory(&dualDateFieldFactory), true);
    (void)accessible;
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    connect(&DvTheme::instance(), &DvTheme::changed, this, [this] {
        updateGeometry();
        update();
    });
}

void DvDualDateField::setValue(QDate value) {
    value_ = value;
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, text());
        QAccessible::updateAccessibility(&event);
    }
    updateGeometry();
    update();
}

QString DvDualDateField::text() const { return formatDualDate(value_, CurrentLanguage::localeName()); }

void DvDualDateField::openPicker() {
    showDualDatePicker(this, value_, [this](QDate picked) {
        setValue(picked);
        emit changed(picked);
    });
}

QSize DvDualDateField::sizeHint() const {
    const QFontMetrics label(DvTheme::font(12, 400));
    const QFontMetrics content(DvTheme::font(kDateTextSize, 400));
    // The label floats on the top border, so half of it stands above the box.
    const int height = std::max(40, label.height() / 2 + content.height() + 2 * 10);
    return {std::max(220, content.horizontalAdvance(text()) + 24), height};
}

// The date is read whole: both calendars, never an ellipsis.
QSize DvDualDateField::minimumSizeHint() const {
    const QFontMetrics content(DvTheme::font(kDateTextSize, 400));
    return {std::max(120, content.horizontalAdvance(text()) + 24), sizeHint().height()};
}

void DvDualDateField::paintEvent(QPaintEvent*) {
    const AppColorTokens& t = DvTheme::tokens();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont labelFont = DvTheme::font(12, 400);
    const int labelHalf = QFontMetrics(labelFont).height() / 2;
    const bool focused = hasFocus();
    const qreal pen = focused ? 2 : 1;
    const QRectF box = QRectF(rect()).adjusted(pen / 2, labelHalf + pen / 2, -pen / 2, -pen / 2);

    QPainterPath outline;
    outline.addRoundedRect(box, kRadius, kRadius);
    p.fillPath(outline, hovered_ ? t.primarySoft : t.surface);
    p.setPen(QPen(focused ? t.primary : t.border, pen));
    p.drawPath(outline);

    // The floating label sits on the border at the start side, over a gap cut in it.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    p.setFont(labelFont);
    const int labelW = QFontMetrics(labelFont).horizontalAdvance(label_);
    const QRectF labelRect(rtl ? width() - 10 - labelW - 8 : 10, 0, labelW + 8, labelHalf * 2);
    p.fillRect(labelRect.adjusted(0, labelHalf - 1, 0, -labelHalf + 2), hovered_ ? t.primarySoft : t.surface);
    p.setPen(focused ? t.primary : t.textMuted);
    p.drawText(labelRect, Qt::AlignCenter, label_);

    p.setFont(DvTheme::font(kDateTextSize, 400));
    p.setPen(t.textPrimary);
    drawLeadingText(p, box.toRect().adjusted(10, 0, -10, 0), text(), layoutDirection());
}

void DvDualDateField::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) openPicker();
}

void DvDualDateField::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) openPicker();
    else QWidget::keyPressEvent(e);
}

void DvDualDateField::enterEvent(QEnterEvent*) {
    hovered_ = true;
    update();
}

void DvDualDateField::leaveEvent(QEvent*) {
    hovered_ = false;
    update();
}

}  // namespace dv
