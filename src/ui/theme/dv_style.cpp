#include "ui/theme/dv_style.h"

#include "ui/theme/dv_theme.h"

#include "l10n/cut_text.h"
#include "ui/components/elided_label.h"

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTemporaryDir>

#include <algorithm>

namespace dv {
namespace {

struct ComboOption : QComboBox {
    using QComboBox::initStyleOption;
};

// Paints a drop-down as QComboBox does, its current text cut with "…" to the
// field: the style sheet's field draws it clipped at the chevron with no mark.
class ComboTextFit final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* combo = qobject_cast<QComboBox*>(watched);
        if (event->type() != QEvent::Paint || !combo || combo->isEditable() || combo->property(DvStyle::kOwnField).toBool())
            return false;
        QStyleOptionComboBox opt;
        (combo->*&ComboOption::initStyleOption)(&opt);
        QStylePainter painter(combo);
        painter.setPen(combo->palette().color(QPalette::Text));
        painter.drawComplexControl(QStyle::CC_ComboBox, opt);
        if (combo->currentIndex() < 0 && !combo->placeholderText().isEmpty()) {
            opt.palette.setBrush(QPalette::ButtonText, opt.palette.placeholderText());
            opt.currentText = combo->placeholderText();
        }
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
        const int icon = opt.currentIcon.isNull() ? 0 : opt.iconSize.width() + 4;
        opt.currentText = ellipsisInItsRun(combo->fontMetrics().elidedText(opt.currentText, Qt::ElideRight, field.width() - icon - 2));
        painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
        return true;
    }
};

}  // namespace

DvStyle::DvStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), comboFit_(new ComboTextFit(this)) {}

QString DvStyle::chevronImage(const QColor& color) {
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("chevron-%1.png").arg(color.name().mid(1)));
    if (QFileInfo::exists(path)) return path;
    constexpr int kSize = 12, kScale = 2;
    QImage image(kSize * kScale, kSize * kScale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(kScale, kScale);
    p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(2, 4.5), QPointF(6, 8.5), QPointF(10, 4.5)}));
    p.end();
    image.save(path);
    return path;
}

void DvStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // A styled delegate lets the style sheet size and colour the rows.
        if (!qobject_cast<QStyledItemDelegate*>(combo->itemDelegate()))
            combo->setItemDelegate(new QStyledItemDelegate(combo));
        combo->setMaxVisibleItems(kComboRows);
        combo->installEventFilter(comboFit_);
    }
    // Titles are measured (column fits, size hints) in the weight they are drawn in;
    // the size still follows the application's text size. A font the screen set stays.
    if (auto* header = qobject_cast<QHeaderView*>(widget); header && !header->testAttribute(Qt::WA_SetFont)) {
        QFont weight;
        weight.setWeight(QFont::DemiBold);
        header->setFont(weight);
    }
}

void DvStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* p, const QWidget* widget) const {
    const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
    const auto* view = qobject_cast<const QHeaderView*>(widget);
    if (element == CE_HeaderLabel && header && view && view->textElideMode() != Qt::ElideNone) {
        // A title wider than its section, or than the part of it the view's edge leaves in view, ends in "…"
        // where it reads to and stands in that part: never clipped at either edge.
        QStyleOptionHeader cut(*header);
        const QRect room = view->viewport()->rect();
        cut.rect.setLeft(std::max(cut.rect.left(), room.left()));
        cut.rect.setRight(std::min(cut.rect.right(), room.right()));
        if (header->sortIndicator != QStyleOptionHeader::None) {
            // The title ends a gap before the arrow's stroke, drawn 4 either side of its box's centre.
            QStyleOptionHeader section(*header);
            section.rect = QRect(view->sectionViewportPosition(header->section), 0, view->sectionSize(header->section), view->height());
            const int centre = proxy()->subElementRect(SE_HeaderArrow, &section, widget).center().x();
            if (header->direction == Qt::RightToLeft) cut.rect.setLeft(std::max(cut.rect.left(), centre + 4 + kArrowGap));
            else cut.rect.setRight(std::min(cut.rect.right(), centre - 4 - kArrowGap));
        }
        // Cut as it is drawn: Qt's own cut measures the "…" apart from the letters before it, and an Arabic
        // title drawn wider than that lost the "…"'s outer dot to its clip ("التصن..").
        cut.text = ellipsisInItsRun(elidedBeforeTail(p->font(), header->text, {}, view->textElideMode(),
                                                     std::max(0, cut.rect.width()), header->direction));
        QProxyStyle::drawControl(element, &cut, p, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, p, widget);
}

int DvStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                       QStyleHintReturn* returnData) const {
    // The list opens under the field, never over it with scroll arrows.
    if (hint == SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void DvStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* p,
                            const QWidget* widget) const {
    const AppColorTokens& t = DvTheme::tokens();
    const bool enabled = option->state & State_Enabled;
    switch (element) {
    case PE_IndicatorCheckBox: {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(option->rect).adjusted(1, 1, -1, -1);
        const bool on = option->state & (State_On | State_NoChange);
        QPainterPath shape;
        shape.addRoundedRect(box, 3, 3);
        if (on) {
            p->fillPath(shape, enabled ? t.primary : t.textSubtle);
            p->setPen(QPen(t.onPrimary, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            if (option->state & State_NoChange) {
                p->drawLine(QPointF(box.left() + 3.5, box.center().y()), QPointF(box.right() - 3.5, box.center().y()));
            } else {
                const qreal w = box.width(), h = box.height();
                p->drawPolyline(QPolygonF({box.topLeft() + QPointF(w * 0.22, h * 0.52),
                                           box.topLeft() + QPointF(w * 0.42, h * 0.72),
                                           box.topLeft() + QPointF(w * 0.78, h * 0.30)}));
            }
        } else {
            // The box's edge in `textMuted`: at least 3:1 against the surfaces in both themes.
            p->fillPath(shape, t.surface);
            p->setPen(QPen(enabled ? t.textMuted : t.border, 1.5));
            p->drawPath(shape);
        }
        p->restore();
        return;
    }
    case PE_IndicatorHeaderArrow: {
        const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
        if (!header || header->sortIndicator == QStyleOptionHeader::None) break;
        // Qt hands an ascending order over as SortDown; the arrow points up for it.
        const qreal towards = header->sortIndicator == QStyleOptionHeader::SortDown ? -1 : 1;
        const QPointF c = QRectF(option->rect).center();
        const QPointF tip(c.x(), c.y() + towards * 4.5);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(QPen(t.textPrimary, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p->drawLine(QPointF(c.x(), c.y() - towards * 4.5), tip);
        p->drawPolyline(QPolygonF({tip + QPointF(-3.5, -towards * 3.5), tip, tip + QPointF(3.5, -towards * 3.5)}));
        p->restore();
        return;
    }
    case PE_FrameFocusRect: {
        // A push button's focus is its style-sheet border; a frame drawn inside it cut through its label.
        if (qobject_cast<const QPushButton*>(widget)) return;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(QPen(t.primary, 2));
        p->setBrush(Qt::NoBrush);
        p->drawRoundedRect(QRectF(option->rect).adjusted(1, 1, -1, -1), 4, 4);
        p->restore();
        return;
    }
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, p, widget);
}

}  // namespace dv
