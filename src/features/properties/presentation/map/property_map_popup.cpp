/*
 * Lays out the whole card of one property in its constructor, from a row and its extras, and
 * afterwards adapts only its size. The marker state is worked out once and feeds both the dot and
 * the pill, so the two agree. Buttons act through the callbacks the owner passes in; the card
 * neither navigates nor closes itself. Two event handlers share the sizing: one sets the width
 * from the text scale, the other fits the height once the layout asks for it.
 */
#include "features/properties/presentation/map/property_map_popup.h"

#include "core/formatting/money_text.h"
#include "features/properties/presentation/map/map_legend.h"
#include "features/properties/presentation/map/property_marker_state.h"
#include "l10n/bi_text.h"
#include "ui/components/dv_pill.h"
#include "ui/components/elided_label.h"
#include "ui/icons/dv_icons.h"
#include "ui/theme/dv_theme.h"
#include "ui/theme/text_styles.h"
#include "ui/icons/token_icon.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace dv {

namespace {

QString dash() { return QStringLiteral("—"); }

// The key is set on the value label, not on the returned box, so a search by object name finds the
// text itself.
QWidget* figure(const QString& key, const QString& label, const QString& value, const char* tone, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* name = new QLabel(label, box);
    setTextStyle(name, DvTextStyle::Hint);
    column->addWidget(name);
    auto* shown = new QLabel(value, box);
    shown->setObjectName(key);
    setTextStyle(shown, DvTextStyle::LabelLarge);
    if (tone) shown->setProperty("dvTone", QString::fromLatin1(tone));
    column->addWidget(shown);
    return box;
}

// Gives the trimmed text, and an empty string both for an unset value and for one of blanks only;
// the caller drops the empty ones.
QString nonEmpty(const std::optional<QString>& s) { return s ? s->trimmed() : QString(); }

}  // namespace

PropertyMapPopup::PropertyMapPopup(const PropertyListRow& row, const PropertyMapExtras& extras, Actions actions,
                                   QWidget* parent)
    : QFrame(parent), id_(row.property.id), actions_(std::move(actions)) {
    setProperty("dvCard", true);
    // The width follows the text scale: at 1.25 it is 340 * 1.25 = 425 pixels. changeEvent()
    // repeats this formula, so the two must stay the same.
    setFixedWidth(qRound(kWidth * DvTheme::textScale()));
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(18);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, 60));
    // The widget takes ownership of the effect.
    setGraphicsEffect(shadow);

    const PropertyMarkerState state = markerStateOf(row, extras);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 10, 12);
    column->setSpacing(8);

    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(new StateDot(static_cast<int>(state), 12, true, this));
    // The name takes the room the pill and the close button leave, cut only
    // when it needs more; the pill keeps its whole label.
    const TextStyleSpec& titleStyle = textStyleSpec(DvTextStyle::TitleMedium);
    auto* name = new ElidedLabel(row.property.name, titleStyle.size, &AppColorTokens::textPrimary, this);
    name->setWeight(titleStyle.weight);
    name->setObjectName(QStringLiteral("name"));
    head->addWidget(name, 1);
    head->addWidget(new DvPill(markerLabel(state), markerTone(state), this));
    close_ = new QToolButton(this);
    close_->setAutoRaise(true);
    close_->setIcon(dvIcon(DvIcon::Close, &AppColorTokens::textMuted, 16));
    close_->setToolTip(bi(QStringLiteral("إغلاق"), QStringLiteral("Close")));
    // Only tells the owner; removing the card is up to the callback. Each callback is tested first
    // because calling an empty std::function throws.
    connect(close_, &QToolButton::clicked, this, [this] {
        if (actions_.close) actions_.close();
    });
    head->addWidget(close_);
    column->addLayout(head);

    QStringList parts{row.property.code, row.ownerName};
    QStringList place;
    // City comes before district. With only one of them set, that one stands alone without a
    // separator, and with neither no place is added to the line.
    for (const QString& s : {nonEmpty(row.property.city), nonEmpty(row.property.district)})
        if (!s.isEmpty()) place << s;
    if (!place.isEmpty()) parts << place.join(QStringLiteral(" · "));
    auto* sub = new QLabel(this);
    setTextStyle(sub, DvTextStyle::BodySmall);
    sub->setProperty("dvTone", QStringLiteral("subtle"));
    sub->setObjectName(QStringLiteral("subtitle"));
    const QString subText = parts.join(QStringLiteral(" · "));
    // A code comes first: in Arabic a leading mark keeps the line right to left.
    const QString shown = (CurrentLanguage::isArabic() ? QStringLiteral("\u200F") : QString()) + subText;
    // The cut is at 340 - 50 = 290 pixels. At text scale 1 the margins of the card (14 and 10) and
    // of this label (20) leave 296, so the text fits.
    sub->setText(sub->fontMetrics().elidedText(shown, Qt::ElideRight, kWidth - 50));
    // Holds the full text without the direction mark; subtitle() reads it from here.
    sub->setToolTip(subText);
    sub->setContentsMargins(20, 0, 0, 0);
    column->addWidget(sub);

    auto* figures = new QHBoxLayout;
    figures->setSpacing(12);
    figures->addWidget(figure(QStringLiteral("units"), bi(QStringLiteral("الوحدات"), QStringLiteral("Units")),
                              QStringLiteral("%1/%2").arg(row.occupied).arg(row.unitsTotal), nullptr, this));
    // This rate comes from the row's own occupancyPercent(), while the panel computes its rate
    // from the sums over all rows.
    figures->addWidget(figure(QStringLiteral("occupancy"), bi(QStringLiteral("نسبة الإشغال"), QStringLiteral("Occupancy rate")),
                              QString::number(row.occupancyPercent()) + QLatin1Char('%'), nullptr, this));
    // The danger tone starts at 1, the same threshold at which markerStateOf() returns Critical,
    // so a red figure here goes with the overdue pill above.
    figures->addWidget(figure(QStringLiteral("overdue"), bi(QStringLiteral("متأخرات"), QStringLiteral("Overdue")),
                              extras.overdueMinor == 0 ? dash() : formatMoneyPlain(Money(extras.overdueMinor)),
                              extras.overdueMinor >= 1 ? "danger" : "subtle", this));
    figures->addWidget(figure(QStringLiteral("maintenance"), bi(QStringLiteral("الصيانة"), QStringLiteral("Maintenance")),
                              extras.openTickets == 0 ? dash() : QString::number(extras.openTickets),
                              extras.openTickets > 0 ? "expense" : "subtle", this));
    column->addLayout(figures);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    const QString base = QStringLiteral("/properties/") + id_;
    // The helper captures by reference, which holds because it is called only inside this
    // constructor. The click handler outlives it and therefore copies `location`. For an id of
    // "p1" the three targets are "/properties/p1", "/properties/p1?tab=units" and
    // "/properties/p1?tab=contracts".
    auto addGo = [&](const QString& text, const QString& location, const char* kind) {
        auto* b = new QPushButton(text, this);
        b->setProperty("dvButton", QString::fromLatin1(kind));
        connect(b, &QPushButton::clicked, this, [this, location] {
            if (actions_.go) actions_.go(location);
        });
        buttons->addWidget(b);
    };
    addGo(bi(QStringLiteral("فتح العقار"), QStringLiteral("Open property")), base, "filled");
    addGo(bi(QStringLiteral("الوحدات"), QStringLiteral("Units")), base + QStringLiteral("?tab=units"), "text");
    addGo(bi(QStringLiteral("العقود"), QStringLiteral("Contracts")), base + QStringLiteral("?tab=contracts"), "text");
    // Pushes the directions button to the far end of the row.
    buttons->addStretch(1);
    directions_ = new QToolButton(this);
    directions_->setAutoRaise(true);
    directions_->setIcon(dvIcon(DvIcon::Directions, &AppColorTokens::primary, 20));
    directions_->setIconSize(QSize(20, 20));
    directions_->setToolTip(bi(QStringLiteral("الاتجاهات"), QStringLiteral("Directions")));
    connect(directions_, &QToolButton::clicked, this, [this] {
        if (actions_.directions) actions_.directions();
    });
    buttons->addWidget(directions_);
    column->addLayout(buttons);
}

// Reads the tooltip rather than the label's text, which may be cut short and in Arabic starts with
// an invisible mark.
QString PropertyMapPopup::subtitle() const {
    const auto* sub = findChild<QLabel*>(QStringLiteral("subtitle"));
    return sub ? sub->toolTip() : QString();
}

// Its width grows with the text size, so the figures and buttons stay whole.
void PropertyMapPopup::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    // Only the width is set here; the height follows in event() when the layout asks for it.
    if (event->type() == QEvent::StyleChange) setFixedWidth(qRound(kWidth * DvTheme::textScale()));
}

// It stands over the map, in no layout: a new text size gives it the height its figures then need.
bool PropertyMapPopup::event(QEvent* event) {
    const bool done = QFrame::event(event);
    // Qt sends LayoutRequest when the content's size needs may have changed. The comparison skips
    // the resize when the height already fits.
    if (event->type() == QEvent::LayoutRequest && height() != sizeHint().height()) adjustSize();
    return done;
}

}  // namespace dv
