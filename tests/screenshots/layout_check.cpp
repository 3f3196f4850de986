#include "layout_check.h"

#include "support/drawn_text.h"

#include "l10n/bi_text.h"
#include "l10n/cut_text.h"
#include "ui/components/detail_subtitle.h"
#include "ui/components/dv_dual_date_picker.h"
#include "ui/components/dv_pill.h"
#include "ui/components/dv_snack_bar.h"
#include "ui/components/elided_label.h"
#include "ui/components/filter_combo.h"
#include "ui/components/read_apart.h"
#include "ui/form/dv_form_dialog.h"
#include "ui/table/column_fit.h"
#include "ui/table/dv_live_table.h"
#include "ui/table/table_cell_delegate.h"
#include "ui/table/table_column.h"
#include "ui/theme/dv_theme.h"
#include "ui/theme/text_styles.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QApplication>
#include <QScreen>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionViewItem>
#include <QAbstractItemDelegate>
#include <QTableView>
#include <QTextEdit>
#include <QTextDocument>
#include <QTextOption>
#include <QtMath>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>

namespace dv::shots {
namespace {

using test::DrawnText;
using test::drawnTexts;

constexpr int kSlack = 2;  // pixels of rounding allowed everywhere

QString shortText(QString text) {
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.size() > 40 ? text.left(39) + QChar(0x2026) : text;
}

// Where a widget is, for the report: its class and the nearest named or classed ancestors.
QString where(const QWidget* w) {
    QStringList path;
    for (const QWidget* p = w; p && path.size() < 3; p = p->parentWidget()) {
        QString name = QString::fromLatin1(p->metaObject()->className()).remove(QStringLiteral("dv::"));
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_"))) name += QLatin1Char('#') + p->objectName();
        path.prepend(name);
    }
    return path.join(QLatin1Char('/'));
}

QString plain(const QString& text) {
    QString t = text;
    t.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return t;
}

int widestLine(const QFontMetrics& fm, const QString& text) {
    int w = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) w = std::max(w, fm.horizontalAdvance(line));
    return w;
}

void checkLabel(const QLabel& l, QStringList& out) {
    const QString text = l.text();
    if (text.isEmpty() || !l.pixmap().isNull()) return;
    const bool rich = l.textFormat() == Qt::RichText || (l.textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (rich) return;
    QRect cr = l.contentsRect().adjusted(l.margin(), l.margin(), -l.margin(), -l.margin());
    if (l.indent() > 0) cr.adjust(l.indent(), 0, 0, 0);
    if (l.wordWrap()) {
        const int need = l.heightForWidth(l.width());
        if (need > l.height() + kSlack)
            out << QStringLiteral("wrapped text cut: \"%1\" needs %2 px high, has %3 (%4)").arg(shortText(text)).arg(need).arg(l.height()).arg(where(&l));
        return;
    }
    const int need = widestLine(l.fontMetrics(), text);
    if (need > cr.width() + kSlack)
        out << QStringLiteral("label cut: \"%1\" needs %2 px, has %3 (%4)").arg(shortText(text)).arg(need).arg(cr.width()).arg(where(&l));
}

// A widget that paints its own text (a navigation entry and its shortcut hint,
// a date field) is read from what it drew: an ellipsis its text does not have means a cut.
void checkPaintedText(QWidget& w, const QString& own, QStringList& out) {
    for (const DrawnText& d : drawnTexts(w))
        if (d.text.contains(QChar(0x2026)) && !own.contains(QChar(0x2026))) {
            out << QStringLiteral("painted text cut: \"%1\" (%2)").arg(shortText(d.text), where(&w));
            return;
        }
}

void checkButton(QAbstractButton& b, QStringList& out) {
    const QString text = plain(b.text());
    if (text.isEmpty()) return;
    if (const auto* push = qobject_cast<const QPushButton*>(&b)) {
        QStyleOptionButton opt;
        opt.initFrom(push);
        opt.text = b.text();
        opt.icon = b.icon();
        opt.iconSize = b.iconSize();
        if (push->isFlat()) opt.features |= QStyleOptionButton::Flat;
        if (push->menu()) opt.features |= QStyleOptionButton::HasMenu;
        const QRect room = push->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, push);
        int need = b.fontMetrics().horizontalAdvance(text);
        if (!b.icon().isNull()) need += b.iconSize().width() + 4;
        if (push->menu()) need += 12;
        if (need > room.width() + kSlack)
            out << QStringLiteral("button cut: \"%1\" needs %2 px, has %3 (%4)").arg(shortText(text)).arg(need).arg(room.width()).arg(where(&b));
        return;
    }
    if (const auto* tool = qobject_cast<const QToolButton*>(&b); tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly) return;
    if (!qobject_cast<const QToolButton*>(&b) && !qobject_cast<const QCheckBox*>(&b) && !qobject_cast<const QRadioButton*>(&b))
        return checkPaintedText(b, b.text(), out);
    const int need = b.sizeHint().width();
    if (need > b.width() + kSlack)
        out << QStringLiteral("button cut: \"%1\" needs %2 px, has %3 (%4)").arg(shortText(text)).arg(need).arg(b.width()).arg(where(&b));
}

void checkCombo(const QComboBox& c, QStringList& out) {
    if (c.isEditable()) return;
    const auto* filter = qobject_cast<const FilterCombo*>(&c);
    const QString text = filter ? filter->shownText() : c.currentText();  // a filter leads with its label
    if (text.isEmpty()) return;
    QStyleOptionComboBox opt;
    opt.initFrom(&c);
    opt.currentText = text;
    opt.frame = c.hasFrame();
    const QRect room = c.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &c);
    int need = c.fontMetrics().horizontalAdvance(text);
    if (!c.itemIcon(c.currentIndex()).isNull()) need += c.iconSize().width() + 4;
    if (need > room.width() + kSlack)
        out << QStringLiteral("drop-down cut: \"%1\" needs %2 px, has %3 (%4)").arg(shortText(text)).arg(need).arg(room.width()).arg(where(&c));
}

// A line box's placeholder is what tells an empty field's use: it is read whole.
void checkPlaceholder(const QLineEdit& e, QStringList& out) {
    const QString text = e.placeholderText();
    if (text.isEmpty() || !e.text().isEmpty()) return;
    QStyleOptionFrame opt;
    opt.initFrom(&e);
    opt.lineWidth = e.hasFrame() ? e.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, &e) : 0;
    const QMargins margins = e.textMargins();
    // Each action's icon (a search glass) takes its button and a margin beside the text.
    const int icon = e.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &e);
    int icons = 0;
    for (const QObject* child : e.children())
        if (child->inherits("QLineEditIconButton") && static_cast<const QWidget*>(child)->isVisibleTo(&e)) icons += icon + 6 + icon / 4;
    // The edit keeps 2 px inside each side, and room for a glyph reaching before its start;
    // it cuts the hint a pixel short, so no slack here.
    const int bearing = std::max(0, -e.fontMetrics().minLeftBearing());
    const int room = e.style()->subElementRect(QStyle::SE_LineEditContents, &opt, &e).width() - margins.left() - margins.right() - icons - 4 - bearing;
    const int need = e.fontMetrics().horizontalAdvance(text);
    if (need > room)
        out << QStringLiteral("placeholder cut: \"%1\" needs %2 px, has %3 (%4)").arg(shortText(text)).arg(need).arg(room).arg(where(&e));
}

bool trailing(const QModelIndex& i) {
    const auto align = Qt::Alignment(i.data(Qt::TextAlignmentRole).toInt());
    return (align & Qt::AlignTrailing) || (align & Qt::AlignRight);
}

// The width a view's own delegate asks for a cell: a delegate that insets its
// text says so in its size hint.
int delegateWidth(const QTableView& v, const QModelIndex& i, const QFont& font) {
    QStyleOptionViewItem opt;
    opt.initFrom(&v);
    opt.widget = &v;
    opt.font = font;
    opt.fontMetrics = QFontMetrics(font);
    opt.decorationSize = v.iconSize();
    opt.textElideMode = v.textElideMode();
    opt.rect = QRect(0, 0, v.columnWidth(i.column()), v.rowHeight(i.row()));
    return v.itemDelegateForIndex(i)->sizeHint(opt, i).width();
}

constexpr int kAvatar = 38;     // a name's avatar and the gap after it, as the cell draws them
constexpr int kTextLeast = 72;  // the least a text column gives way to before a table scrolls sideways

// A cell's second line (it has no tooltip) wider than the cell, or its lines
// taller than the row; says so and answers true.
bool cellLinesFault(const QTableView& v, const QModelIndex& i, const QFont& font, QStringList& out) {
    const QString sub = i.data(SubTextRole).toString();
    const bool avatar = i.data(AvatarRole).isValid(), pill = i.data(PillToneRole).isValid();
    if (sub.isEmpty() && !avatar && !pill) return false;
    QFont first = font;
    if (avatar) first.setWeight(QFont::DemiBold);
    const QFontMetrics sm(cellSecondLineFont(i));
    const int lines = (pill ? pillSize(i.data(Qt::DisplayRole).toString()).height() : QFontMetrics(first).height()) + (sub.isEmpty() ? 0 : sm.height());
    const int height = v.rowHeight(i.row());
    const QString at = where(&v);
    if (lines > height + kSlack) {
        out << QStringLiteral("lines cut at the row's edge: \"%1\" needs %2 px high, has %3 (%4)")
                   .arg(shortText(i.data(Qt::DisplayRole).toString())).arg(lines).arg(height).arg(at);
        return true;
    }
    const int need = sm.horizontalAdvance(sub) + 16 + (avatar ? kAvatar : 0);
    // A cell whose tooltip gives its lines whole may cut its second line. The
    // delegate cuts it at the very pixel, in the cell its grid line leaves.
    // A name's or a description's second line gives way (its tooltip giving it whole)
    // before a figure or a row's buttons leave the view: never a figure's own.
    const auto figure = [&v, &i](int c) {
        const QModelIndex f = v.model()->index(i.row(), c);
        return f.data(ActionsRole).isValid() || f.data(PillToneRole).isValid() || f.data(WholeRole).toBool() ||
               (Qt::Alignment(f.data(Qt::TextAlignmentRole).toInt()) & (Qt::AlignTrailing | Qt::AlignRight));
    };
    bool figures = false;
    for (int c = 0; c < v.model()->columnCount(); ++c) figures = figures || (c != i.column() && figure(c));
    const bool givesWay = figures && !figure(i.column());
    if (!sub.isEmpty() && !i.data(Qt::ToolTipRole).isValid() && !givesWay && need > v.columnWidth(i.column()) - (v.showGrid() ? 1 : 0)) {
        out << QStringLiteral("second line cut: \"%1\" needs %2 px, has %3 (%4)").arg(shortText(sub)).arg(need).arg(v.columnWidth(i.column())).arg(at);
        return true;
    }
    return false;
}

// Whether the rows in view of column `c`, cut by `mode` to `width`, still read
// apart by the lists' one rule (readApart).
bool readApartAt(const QTableView& v, int c, int width, Qt::TextElideMode mode) {
    const QAbstractItemModel* model = v.model();
    const int first = std::max(0, v.rowAt(0)), last = std::min(model->rowCount() - 1, first + 30);
    const auto index = [model, c, first](int k) { return model->index(first + k, c); };
    return readApart({std::max(0, last - first + 1), [index](int k) { return index(k).data(Qt::DisplayRole).toString(); },
                      [&v, index, width](int k, Qt::TextElideMode cut) {
                          const QModelIndex i = index(k);
                          const QVariant fontData = i.data(Qt::FontRole);
                          // A plain cell's room as the application's delegate draws it (a text in the other script beside its mark).
                          const auto* cells = qobject_cast<const TableCellDelegate*>(v.itemDelegateForIndex(i));
                          const bool plain = !i.data(AvatarRole).isValid() && !i.data(SubTextRole).isValid() && !i.data(TagRole).isValid();
                          const int room = cells && plain ? cells->plainTextRoom(v, i, width) : width - 16 - (i.data(AvatarRole).isValid() ? kAvatar : 0);
                          return QFontMetrics(fontData.isValid() ? fontData.value<QFont>() : v.font())
                              .elidedText(i.data(Qt::DisplayRole).toString(), cut, room);
                      }},
                     mode);
}

// The least a text column keeps before the table may scroll sideways: its
// second line whole (unless its tooltip gives it), a name the least the fit
// gives names; and, at a larger text size, where the table may scroll, the
// room its rows need to read apart cut at their end or in their middle (the
// cut cells are checked below).
int leastKept(const QTableView& v, int c, bool mayScroll) {
    const QAbstractItemModel* model = v.model();
    const int first = std::max(0, v.rowAt(0)), last = std::min(model->rowCount() - 1, first + 30);
    const QModelIndex top = model->index(first, c);
    const bool avatar = top.data(AvatarRole).isValid();
    int least = avatar || top.data(NameRole).toBool() ? nameLeastWidth(v.font()) + (avatar ? kAvatar : 0) : kTextLeast;
    for (int r = first; r <= last; ++r) {
        const QModelIndex i = model->index(r, c);
        if (const QString sub = i.data(SubTextRole).toString(); !sub.isEmpty() && !i.data(Qt::ToolTipRole).isValid())
            least = std::max(least, QFontMetrics(cellSecondLineFont(i)).horizontalAdvance(sub) + 16 + (i.data(AvatarRole).isValid() ? kAvatar : 0));
    }
    const int below = v.columnWidth(c) - kSlack - 1;
    const QVariant elide = top.data(ElideRole);
    const bool name = top.data(NameRole).toBool() && !elide.isValid();
    if (mayScroll && ((name && !readApartAt(v, c, below, Qt::ElideRight) && !readApartAt(v, c, below, Qt::ElideMiddle)) ||
                      (elide.toInt() == Qt::ElideMiddle && !readApartAt(v, c, below, Qt::ElideMiddle))))
        least = v.columnWidth(c);
    return least;
}

void checkTable(const QTableView& v, bool mayScroll, QStringList& out) {
    const QAbstractItemModel* model = v.model();
    const QHeaderView* header = v.horizontalHeader();
    if (!model || model->columnCount() == 0) return;
    const QString at = where(&v);
    if (header->isVisible()) {
        QFont font = header->font();
        font.setWeight(QFont::DemiBold);
        const QFontMetrics fm(font);
        const QList<DrawnText> drawn = drawnTexts(*header->viewport());
        for (int c = 0; c < model->columnCount(); ++c) {
            if (header->isSectionHidden(c)) continue;
            const QString text = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            if (text.isEmpty()) continue;
            // What the header drew of this title: drawn past its section it is clipped, and no "…" says so.
            const int left = header->sectionViewportPosition(c), right = left + header->sectionSize(c);
            QRectF title;
            for (const DrawnText& d : drawn)
                if (!d.text.trimmed().isEmpty() && text.contains(d.text) && d.rect.right() > left && d.rect.left() < right) title |= d.rect;
            const bool pastLeft = title.isValid() && title.left() < left - kSlack, pastRight = title.isValid() && title.right() > right + kSlack;
            if (pastLeft || pastRight) {
                const bool atStart = text.isRightToLeft() ? pastRight : pastLeft;  // where the title begins to read
                out << QStringLiteral("header cut without an ellipsis%1: \"%2\" drawn %3 px wide in %4 (%5)")
                           .arg(atStart ? QStringLiteral(" at its start") : QString(), shortText(text))
                           .arg(qRound(title.width())).arg(header->sectionSize(c)).arg(at);
                continue;
            }
            const bool marked = header->isSortIndicatorShown() && header->sortIndicatorSection() == c;
            const int need = fm.horizontalAdvance(text) + 16 + (marked ? 14 : 0);
            if (need <= header->sectionSize(c) + kSlack) continue;
            // A tooltip helps only a title that shows it is cut.
            if (!model->headerData(c, Qt::Horizontal, Qt::ToolTipRole).isValid())
                out << QStringLiteral("header cut: \"%1\" needs %2 px, has %3 (%4)").arg(shortText(text)).arg(need).arg(header->sectionSize(c)).arg(at);
        }
    }
    // A text drawn past its cell's edges is clipped there, and no ellipsis says so; one cut
    // twice (an ellipsis in its middle and another after it) reads as two texts.
    QHash<QModelIndex, int> ellipses;
    for (const DrawnText& d : drawnTexts(*v.viewport())) {
        if (d.text.trimmed().isEmpty()) continue;
        const QModelIndex i = v.indexAt(d.rect.center().toPoint());
        if (!i.isValid()) continue;
        const QRect cell = v.visualRect(i);
        if (d.rect.left() < cell.left() - kSlack || d.rect.right() > cell.right() + 1 + kSlack) {
            out << QStringLiteral("cell text drawn past its cell: \"%1\" drawn %2 px wide in %3 (%4)")
                       .arg(shortText(d.text)).arg(int(d.rect.width())).arg(cell.width()).arg(at);
            break;
        }
        const int n = ellipses[i] += int(d.text.count(QChar(0x2026)));
        const int lines = i.data(SubTextRole).toString().isEmpty() ? 1 : 2;  // each line may give way once
        if (n > lines && !i.data(Qt::DisplayRole).toString().contains(QChar(0x2026))) {
            out << QStringLiteral("cell cut twice: \"%1\" (%2)").arg(shortText(i.data(Qt::DisplayRole).toString()), at);
            break;
        }
    }
    // A view that never scrolls down shows its rows whole (a totals row under a list).
    if (v.verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && model->rowCount() > 0) {
        const int rows = v.verticalHeader()->length();
        if (rows > v.viewport()->height() + kSlack)
            out << QStringLiteral("rows cut at the bottom: %1 px of rows in %2 px (%3)").arg(rows).arg(v.viewport()->height()).arg(at);
    }
    // Dates and figures are kept whole before anything: past them the table may scroll
    // sideways, once every text and name has given way to the least it keeps.
    const int hidden = header->length() - v.viewport()->width();
    bool couldGive = false;
    const int sample = std::max(0, v.rowAt(0));
    for (int c = 0; c < model->columnCount() && !couldGive; ++c) {
        const QModelIndex i = model->index(sample, c);
        const bool keeps = model->rowCount() == 0 || trailing(i) || i.data(WholeRole).toBool() || i.data(PillToneRole).isValid() ||
                           i.data(ActionsRole).isValid();
        couldGive = !header->isSectionHidden(c) && !keeps && header->sectionSize(c) > leastKept(v, c, mayScroll) + kSlack;
    }
    if (hidden > kSlack && couldGive) {
        QStringList past, widths;
        for (int c = 0; c < model->columnCount(); ++c) {
            if (header->isSectionHidden(c)) continue;
            widths << QString::number(header->sectionSize(c));
            if (header->sectionPosition(c) + header->sectionSize(c) > v.viewport()->width())
                past << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        }
        out << QStringLiteral("columns past the table by %1 px: %2; widths %3 in %4 (%5)")
                   .arg(hidden).arg(past.join(QStringLiteral(", ")), widths.join(QLatin1Char('+'))).arg(v.viewport()->width()).arg(at);
    }
    const bool tips = qobject_cast<const TableCellDelegate*>(v.itemDelegate()) != nullptr;
    const int first = std::max(0, v.rowAt(0));
    const int last = std::min(model->rowCount() - 1, first + 30);
    for (int c = 0; c < model->columnCount(); ++c) {
        if (v.isColumnHidden(c)) continue;
        const int width = v.columnWidth(c);
        QHash<QString, QString> shownFor;  // an elided text and the whole text it stands for
        QList<std::pair<QString, QString>> cutWhole;  // a record number or date cut: as shown, and whole
        QStringList wholeTexts;                       // the record numbers and dates shown whole
        bool reported = false;
        for (int r = first; r <= last; ++r) {
            if (v.isRowHidden(r)) continue;
            const QModelIndex i = model->index(r, c);
            if (const QVariant actions = i.data(ActionsRole); actions.isValid()) {
                const int need = TableCellDelegate::actionsWidth(actions.value<QList<CellAction>>());
                if (need > width + kSlack)
                    out << QStringLiteral("cell buttons cut: column %1 needs %2 px, has %3 (%4)").arg(c).arg(need).arg(width).arg(at);
                break;
            }
            const QString text = i.data(Qt::DisplayRole).toString();
            if (text.isEmpty()) continue;
            const QVariant fontData = i.data(Qt::FontRole);
            QFont font = fontData.isValid() ? fontData.value<QFont>() : v.font();
            if (!reported && cellLinesFault(v, i, font, out)) reported = true;
            if (i.data(PillToneRole).isValid()) continue;
            const bool avatar = i.data(AvatarRole).isValid();
            if (avatar) font.setWeight(QFont::DemiBold);
            // A tagged cell: its text semi-bold, then its pill (a voided receipt's "VOID"), inside the cell's edges.
            const bool tagged = i.data(TagRole).isValid();
            const QString tag = i.data(TagRole).toString();
            const int pill = tag.isEmpty() ? 0 : pillSize(tag).width() + 6;
            if (tagged) font.setWeight(QFont::DemiBold);
            int need = QFontMetrics(font).horizontalAdvance(text) + (tagged ? 16 + pill : avatar ? 16 + kAvatar : 6);
            if (i.data(Qt::DecorationRole).isValid()) need += v.iconSize().isValid() ? v.iconSize().width() + 4 : 20;
            if (!tips) need = std::max(need, delegateWidth(v, i, font));
            const bool whole = i.data(WholeRole).toBool();
            if (need <= width + kSlack) {
                if (whole) wholeTexts << text;
                continue;
            }
            // A date or a record number is read whole: its tooltip is no help in a list read down.
            // A name gives way with an ellipsis and its tooltip, still telling the rows apart (below).
            if (whole && !reported) {
                out << QStringLiteral("whole text cut: \"%1\" needs %2 px, has %3 (%4)").arg(shortText(text)).arg(need).arg(width).arg(at);
                reported = true;
            }
            if (trailing(i)) {
                out << QStringLiteral("figure cut: \"%1\" needs %2 px, has %3 (%4)").arg(shortText(text)).arg(need).arg(width).arg(at);
                break;
            }
            if (v.textElideMode() == Qt::ElideNone) {
                out << QStringLiteral("cell cut without an ellipsis: \"%1\" needs %2 px, has %3 (%4)").arg(shortText(text)).arg(need).arg(width).arg(at);
                break;
            }
            if (!tips && !i.data(Qt::ToolTipRole).isValid()) {
                out << QStringLiteral("cell cut without a tooltip: \"%1\" needs %2 px, has %3 (%4)").arg(shortText(text)).arg(need).arg(width).arg(at);
                break;
            }
            // Two rows that differ must not read the same once cut.
            const QVariant elide = i.data(ElideRole);
            const auto* cells = qobject_cast<const TableCellDelegate*>(v.itemDelegateForIndex(i));
            const Qt::TextElideMode mode = cells ? cells->elideMode(i) : elide.isValid() ? Qt::TextElideMode(elide.toInt()) : v.textElideMode();
            const QString shown = QFontMetrics(font).elidedText(text, mode, width - 16 - pill);
            const QString other = shownFor.value(shown);
            if (!reported && !other.isEmpty() && other != text) {
                out << QStringLiteral("cut cells read the same: \"%1\" stands for \"%2\" and \"%3\" (%4)")
                           .arg(shown, shortText(other), shortText(text), at);
                reported = true;
            }
            shownFor.insert(shown, text);
            if (whole) cutWhole.append({shown, text});
        }
        // A record number or a date cut must not read as another row's, shown whole beside it.
        for (const auto& [shown, text] : std::as_const(cutWhole)) {
            const qsizetype mark = shown.indexOf(QChar(0x2026));
            if (mark < 0) continue;
            const QString head = shown.left(mark), tail = shown.mid(mark + 1);
            for (const QString& seen : std::as_const(wholeTexts))
                if (seen != text && seen.startsWith(head) && seen.endsWith(tail) && seen.size() >= head.size() + tail.size()) {
                    out << QStringLiteral("cut cell reads as another row: \"%1\" stands for \"%2\" and reads as \"%3\" (%4)")
                               .arg(shown, shortText(text), shortText(seen), at);
                    break;
                }
        }
    }
}

// A cell read as a figure: an amount, a count, a date, a record number, a pill.
bool figureCell(const QModelIndex& i) {
    return trailing(i) || i.data(WholeRole).toBool() || i.data(PillToneRole).isValid() || i.data(TagRole).isValid();
}

// What a table shows at its edges as it opens: a figure drawn partly there reads
// as another figure (",600.00" for 2,600.00), a row's buttons out of view cannot
// be pressed, a header that reads only "…" says nothing; and a table the rules
// keep from scrolling sideways does not.
void checkTableEdges(const QTableView& v, const LayoutRules& rules, QStringList& out) {
    const QAbstractItemModel* model = v.model();
    const QHeaderView* header = v.horizontalHeader();
    const QString at = where(&v);
    const int room = v.viewport()->width();
    const bool report = v.objectName() == QLatin1String("report-table");
    const bool mayScroll = report ? rules.reportsMayScroll : rules.listsMayScroll;
    if (const int hidden = header->length() - room; hidden > kSlack && !mayScroll) {
        QStringList widths;
        for (int c = 0; c < model->columnCount(); ++c)
            if (!header->isSectionHidden(c)) widths << QString::number(header->sectionSize(c));
        out << QStringLiteral("%1 scrolls sideways: %2 px past its %3 px, widths %4 (%5)")
                   .arg(report ? QStringLiteral("report") : QStringLiteral("list")).arg(hidden).arg(room).arg(widths.join(QLatin1Char('+')), at);
    }
    if (header->isVisible()) {
        const QList<DrawnText> titles = drawnTexts(*header->viewport());
        for (int c = 0; c < model->columnCount(); ++c) {
            if (header->isSectionHidden(c) || model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().isEmpty()) continue;
            const int left = header->sectionViewportPosition(c), right = left + header->sectionSize(c);
            QString shown;
            const int width = header->viewport()->width();
            for (const DrawnText& d : titles) {
                if (d.rect.center().x() < left || d.rect.center().x() >= right) continue;
                shown += d.text;
                if (d.rect.left() < -kSlack || d.rect.right() > width + kSlack)
                    out << QStringLiteral("header shown partly at the view's edge: \"%1\" at %2..%3 in %4 px (%5)")
                               .arg(shortText(d.text)).arg(qRound(d.rect.left())).arg(qRound(d.rect.right())).arg(width).arg(at);
            }
            // A title the view's edge cuts to a "…" says a column is there, as a figure's "…" does.
            if (shown.trimmed() == QString(QChar(0x2026)) && left >= 0 && right <= width)
                out << QStringLiteral("header reads only \u2026: \"%1\" in %2 px (%3)")
                           .arg(shortText(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()))
                           .arg(header->sectionSize(c)).arg(at);
        }
    }
    if (model->rowCount() == 0) return;
    const int first = std::max(0, v.rowAt(0));
    const int last = std::min(model->rowCount() - 1, first + 30);
    const QList<DrawnText> drawn = drawnTexts(*v.viewport());
    for (int c = 0; c < model->columnCount(); ++c) {
        if (v.isColumnHidden(c)) continue;
        const int left = v.columnViewportPosition(c), right = left + v.columnWidth(c);
        if (left >= -kSlack && right <= room + kSlack) continue;
        bool actions = false;
        for (int r = first; r <= last && !actions; ++r)
            actions = !model->index(r, c).data(ActionsRole).value<QList<CellAction>>().isEmpty();
        // Out of view as the table opens, a row's buttons are still reached by scrolling where the table may scroll.
        const bool reachable = mayScroll && v.columnWidth(c) <= room + kSlack && v.horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
        if (actions && !reachable) {
            out << QStringLiteral("row action out of view: column %1 at %2..%3 in %4 px (%5)").arg(c).arg(left).arg(right).arg(room).arg(at);
            continue;
        }
        if (actions || right <= 0 || left >= room) continue;
        const bool figure = figureCell(model->index(first, c));
        for (const DrawnText& d : drawn) {
            const qreal x = d.rect.center().x();
            // A cell the edge cuts is drawn in its part in view (a figure whole or as a "…", a name cut with its "…").
            if (d.text.trimmed().isEmpty() || x < left || x >= right || (d.rect.left() >= -kSlack && d.rect.right() <= room + kSlack)) continue;
            out << QStringLiteral("%1 shown partly at the view's edge: \"%2\" in %3 of its %4 px (%5)")
                       .arg(figure ? QStringLiteral("figure") : QStringLiteral("text"), shortText(d.text))
                       .arg(std::min(right, room) - std::max(left, 0)).arg(v.columnWidth(c)).arg(at);
            break;
        }
    }
}

// A list wider than its view shows its sideways scroll bar: without one, what
// lies past the edge (an amount, a row's buttons) is reached only by a sideways wheel.
void checkSidewaysReach(const QAbstractItemView& v, QStringList& out) {
    const QScrollBar* bar = v.horizontalScrollBar();
    const auto* table = qobject_cast<const QTableView*>(&v);
    const int past = table ? table->horizontalHeader()->length() - v.viewport()->width() : bar->maximum();
    if (past > kSlack && !bar->isVisible())
        out << QStringLiteral("list wider than its view with no sideways scroll bar: %1 px past its %2 px (%3)")
                   .arg(past).arg(v.viewport()->width()).arg(where(&v));
}

// A cell whose text gave way to "…" alone says nothing of what it holds (a
// name beside its pill). A line is read whole: a text of both directions is
// drawn as several runs.
void checkCellsReadMoreThanAnEllipsis(QTableView& v, QStringList& out) {
    QHash<QPair<QModelIndex, int>, QString> lines;  // a cell's line (by its top) and what was drawn on it
    for (const DrawnText& d : drawnTexts(*v.viewport())) {
        const QModelIndex i = v.indexAt(d.rect.center().toPoint());
        if (i.isValid()) lines[{i, qRound(d.rect.top())}] += d.text;
    }
    for (auto it = lines.constBegin(); it != lines.constEnd(); ++it) {
        QString shown = it.value();
        shown.remove(QChar(0x200F)).remove(QChar(0x200E));
        const QModelIndex i = it.key().first;
        if (shown.trimmed() != QString(QChar(0x2026)) || i.data(Qt::DisplayRole).toString().trimmed() == QString(QChar(0x2026))) continue;
        // A cell the view's edge cuts to a "…" (a figure or buttons, or a name) says what lies past it, whole once scrolled to.
        if (const QRect cell = v.visualRect(i); TableCellDelegate::shownPart(v, cell).width() < cell.width()) continue;
        out << QStringLiteral("cell reads only \u2026: \"%1\" in %2 px (%3)").arg(shortText(i.data(Qt::DisplayRole).toString())).arg(v.columnWidth(i.column())).arg(where(&v));
        return;
    }
}

// A label or a pill its parents clip at a side (a card narrower than its
// figures, a page wider than the window) is cut with no ellipsis to show it.
void checkClipped(const QWidget& w, const QString& text, int need, QStringList& out) {
    if (text.isEmpty() || w.isWindow()) return;
    QRect shown = w.rect();
    for (const QWidget* p = &w; p->parentWidget() && !p->isWindow(); p = p->parentWidget())
        shown = shown.translated(p->pos()).intersected(p->parentWidget()->rect());
    const QRect whole(w.mapTo(w.window(), QPoint(0, 0)), w.size());
    if (shown.isEmpty() || shown.height() < whole.height() - kSlack) return;  // scrolled out of view, up or down
    if (shown.width() < std::min(whole.width(), need) - kSlack)
        out << QStringLiteral("text clipped by its parent: \"%1\" shows %2 of %3 px (%4)").arg(shortText(text)).arg(shown.width()).arg(whole.width()).arg(where(&w));
}

void checkPill(const DvPill& pill, QStringList& out) {
    const int need = pill.sizeHint().width();
    if (need > pill.width() + kSlack)
        out << QStringLiteral("pill cut: \"%1\" needs %2 px, has %3 (%4)").arg(shortText(pill.label())).arg(need).arg(pill.width()).arg(where(&pill));
    else checkClipped(pill, pill.label(), need, out);
}

// A multi-line box shows at least three lines of its font, or the text typed
// in it cannot be read back.
void checkTextBox(const QAbstractScrollArea& box, const QFont& font, qreal margin, QStringList& out) {
    const int need = 3 * QFontMetrics(font).lineSpacing() + int(2 * margin);
    const int has = box.viewport()->height();
    if (need > has + kSlack)
        out << QStringLiteral("text box under three lines: needs %1 px high, has %2 (%3)").arg(need).arg(has).arg(where(&box));
}

// The visible widgets a layout places, through its nested layouts.
void managed(const QLayout& layout, QList<QWidget*>& into) {
    for (int i = 0; i < layout.count(); ++i) {
        QLayoutItem* item = layout.itemAt(i);
        if (QWidget* w = item->widget()) {
            if (w->isVisible() && !w->isWindow()) into << w;
        } else if (const QLayout* inner = item->layout()) {
            managed(*inner, into);
        }
    }
}

void checkPlacement(const QWidget& parent, QStringList& out) {
    const QLayout* layout = parent.layout();
    if (!layout || qobject_cast<const QStackedLayout*>(layout)) return;
    QList<QWidget*> children;
    managed(*layout, children);
    const QRect inside = parent.rect().adjusted(-kSlack, -kSlack, kSlack, kSlack);
    for (int a = 0; a < children.size(); ++a) {
        const QRect ga = children[a]->geometry();
        if (ga.isEmpty()) continue;
        if (!inside.contains(ga)) {
            const int past = std::max({ga.right() - parent.rect().right(), parent.rect().left() - ga.left(), ga.bottom() - parent.rect().bottom(),
                                       parent.rect().top() - ga.top()});
            out << QStringLiteral("placed %1 px past its parent: %2 in %3").arg(past).arg(where(children[a])).arg(where(&parent));
        }
        for (int b = a + 1; b < children.size(); ++b) {
            const QRect both = ga.intersected(children[b]->geometry());
            if (both.width() > kSlack && both.height() > kSlack)
                out << QStringLiteral("overlap %1×%2 px: %3 and %4").arg(both.width()).arg(both.height()).arg(where(children[a]), where(children[b]));
        }
    }
}

// A snack bar never stands over an open dialog: the dialog hides it, or the bar
// hides what the dialog asks.
void checkSnackBars(const QWidget& root, QStringList& out) {
    QList<const QDialog*> dialogs;
    for (const QDialog* d : root.findChildren<QDialog*>())
        if (d->isVisible()) dialogs << d;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(top); d && d->isVisible() && !dialogs.contains(d)) dialogs << d;
    for (const DvSnackBar* bar : root.findChildren<DvSnackBar*>()) {
        if (!bar->isVisible()) continue;
        // Its text takes the bar's width, its buttons beside it or under it: never a narrow column of lines.
        const QLabel* text = bar->textLabel();
        const int lines = text->height() / std::max(1, text->fontMetrics().lineSpacing());
        if (lines > 2 && text->width() < bar->width() / 2)
            out << QStringLiteral("snack bar text squeezed: %1 lines in %2 px of %3 (\"%4\")").arg(lines).arg(text->width()).arg(bar->width()).arg(shortText(text->text()));
        const QRect at(bar->mapToGlobal(QPoint(0, 0)), bar->size());
        for (const QDialog* d : dialogs)
            // A modal window stands over the whole of the window under it; a dialog's own bar is shown in it.
            if (!d->isAncestorOf(bar) && (d->isWindow() ? d->isModal() : QRect(d->mapToGlobal(QPoint(0, 0)), d->size()).intersects(at)))
                out << QStringLiteral("snack bar over an open dialog: \"%1\" (%2)").arg(shortText(bar->textLabel()->text()), where(d));
    }
}

// The heights of a dialog's shown widgets, but for `line` and what holds it.
QHash<QWidget*, int> heights(QWidget& dialog, const QWidget* line) {
    QHash<QWidget*, int> out;
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        if (!w->isVisible() || w == line || w->isAncestorOf(line) || w->isWindow() || qobject_cast<QScrollBar*>(w)) continue;
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget()); area && area->viewport() == w) continue;  // its box says it
        // A scrolled part gives room by scrolling: what it holds says whether anything was squeezed.
        if (qobject_cast<QScrollArea*>(w) || qobject_cast<QScrollArea*>(w->parentWidget())) continue;  // and its bars
        if (auto* area = w->parentWidget() ? qobject_cast<QScrollArea*>(w->parentWidget()->parentWidget()) : nullptr; area && area->widget() == w) continue;
        out.insert(w, w->height());
    }
    return out;
}

// An error long enough to take two lines under a narrow field.
QString longError() {
    return bi(QStringLiteral("القيمة غير صحيحة، اكتبها بالأرقام فقط دون فواصل أو رموز ثم احفظ من جديد"),
              QStringLiteral("The value is not valid: write it in figures only, without separators or signs, then save again"));
}

// The editor a field's error line stands under: the widget before it in its box.
QWidget* editorAbove(const QLayout& layout, const QWidget* line) {
    for (int i = 0; i < layout.count(); ++i) {
        QLayoutItem* item = layout.itemAt(i);
        if (item->widget() == line) return i > 0 ? layout.itemAt(i - 1)->widget() : nullptr;
        if (const QLayout* inner = item->layout())
            if (QWidget* w = editorAbove(*inner, line)) return w;
    }
    return nullptr;
}

// ---- figures, cards and dialogs: what a shown card, pill, label or dialog needs and has

// A one-line label lower than its font cuts its glyphs at their top or bottom
// ("125,000.00" reads "125.000.00"): no ellipsis shows it.
void checkGlyphHeight(const QWidget& w, const QString& text, int lines, int need, int has, QStringList& out) {
    if (text.isEmpty() || lines <= 0) return;
    if (need > has + kSlack)
        out << QStringLiteral("text cut at its top or bottom: \"%1\" needs %2 px high, has %3 (%4)").arg(shortText(text)).arg(need).arg(has).arg(where(&w));
}

void checkLabelHeight(const QLabel& l, QStringList& out) {
    const QString text = l.text();
    const bool rich = l.textFormat() == Qt::RichText || (l.textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (text.isEmpty() || !l.pixmap().isNull() || l.wordWrap() || rich) return;
    const QFontMetrics fm = l.fontMetrics();
    const int lines = int(text.count(QLatin1Char('\n'))) + 1;
    const QRect cr = l.contentsRect().adjusted(l.margin(), l.margin(), -l.margin(), -l.margin());
    checkGlyphHeight(l, text, lines, fm.height() + (lines - 1) * fm.lineSpacing(), cr.height(), out);
}

// A card (a figure card, a titled card) smaller than its layout's least: its
// label, figure or detail line is squeezed or cut.
void checkCardRoom(const QWidget& card, QStringList& out) {
    const QLayout* layout = card.layout();
    if (!card.property("dvCard").toBool() || !layout) return;
    const QSize least = layout->totalMinimumSize();
    // A layout whose height follows its width (cards that wrap) needs the height it asks at the card's width.
    const int high = layout->hasHeightForWidth() ? layout->totalHeightForWidth(card.width()) : least.height();
    if (card.width() < least.width() - kSlack || card.height() < high - kSlack)
        out << QStringLiteral("card smaller than its texts need: needs %1×%2 px, has %3×%4 (%5)")
                   .arg(least.width()).arg(high).arg(card.width()).arg(card.height()).arg(where(&card));
}

// A widget of a fixed width narrower than its least (a chip, a pill, a mark) is drawn cut.
void checkFixedWidth(const QWidget& w, QStringList& out) {
    if (w.sizePolicy().horizontalPolicy() != QSizePolicy::Fixed || w.layout()) return;
    const QSize least = w.minimumSizeHint();
    if (least.isValid() && w.width() < least.width() - kSlack)
        out << QStringLiteral("fixed-width mark squeezed: needs %1 px, has %2 (%3)").arg(least.width()).arg(w.width()).arg(where(&w));
}

// Names shown on cards and lists give way with "…"; two that differ must not
// read the same once cut. Each is also as high as its font.
void checkNamesReadApart(const QWidget& root, QStringList& out) {
    QHash<QString, QString> shownFor;
    for (const ElidedLabel* name : root.findChildren<ElidedLabel*>()) {
        if (!name->isVisible() || name->text().isEmpty()) continue;
        if (name->height() < name->minimumSizeHint().height() - kSlack)
            out << QStringLiteral("text cut at its top or bottom: \"%1\" needs %2 px high, has %3 (%4)")
                       .arg(shortText(name->text())).arg(name->minimumSizeHint().height()).arg(name->height()).arg(where(name));
        // A line with a tail (a tile's second line) is read with the name above it; a passage
        // (a template's text) is opened to be read, not told apart in a list.
        const QString shown = name->shownText(name->width()), whole = name->text();
        if (!name->tail().isEmpty() || whole.size() > 80 || shown == whole) continue;
        if (const QString other = shownFor.value(shown); !other.isEmpty() && other != whole)
            out << QStringLiteral("cut names read the same: \"%1\" stands for \"%2\" and \"%3\" (%4)").arg(shown, shortText(other), shortText(whole), where(name));
        shownFor.insert(shown, whole);
    }
}

// A line that gives way draws its "…" where it is cut: one drawn past its width
// (a tail, a figure after a name, wider than the room) is clipped with none, and
// one that reads "…" alone says nothing of what it holds.
void checkElidedLine(const ElidedLabel& line, QStringList& out) {
    if (line.text().isEmpty() && line.tail().isEmpty()) return;
    const QString shown = line.shownText(line.width());
    QTextOption drawn;
    drawn.setTextDirection(line.layoutDirection());
    // As painted: its "…" bound to the run it cuts.
    const qreal need = QFontMetricsF(line.paintFont()).horizontalAdvance(ellipsisInItsRun(shown), drawn);
    if (need > line.width() + kSlack)
        out << QStringLiteral("text cut without an ellipsis: \"%1\" needs %2 px, has %3 (%4)").arg(shortText(shown)).arg(qCeil(need)).arg(line.width()).arg(where(&line));
    else checkClipped(line, shown, qCeil(need), out);
    QString head = shown.left(shown.size() - line.tail().size());
    // Marks of direction and joining (an Arabic cut keeps a joiner before its "…") draw nothing.
    head.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
    if (!line.text().isEmpty() && head.trimmed() == QString(QChar(0x2026)) && line.text().trimmed() != QString(QChar(0x2026)))
        out << QStringLiteral("text reads only \u2026: \"%1\" in %2 px (%3)").arg(shortText(line.text() + line.tail())).arg(line.width()).arg(where(&line));
}

// The line under a record's name wraps between its facts: a line drawn wider
// than the widget is a figure cut with no "…", lines taller than it are cut at the bottom.
void checkSubtitle(const DetailSubtitle& subtitle, QStringList& out) {
    if (subtitle.text().trimmed().isEmpty()) return;
    const QStringList lines = subtitle.shownLines(subtitle.width());
    const QFontMetricsF m(DvTheme::font(textStyleSpec(DvTextStyle::BodySmall).size));
    for (const QString& line : lines)
        if (const qreal need = m.horizontalAdvance(line); need > subtitle.width() + kSlack) {
            out << QStringLiteral("subtitle cut without an ellipsis: \"%1\" needs %2 px, has %3 (%4)").arg(shortText(line)).arg(qCeil(need)).arg(subtitle.width()).arg(where(&subtitle));
            break;
        }
    if (const int high = subtitle.heightForWidth(subtitle.width()); high > subtitle.height() + kSlack)
        out << QStringLiteral("subtitle cut at its bottom: %1 lines need %2 px high, has %3 (%4)").arg(lines.size()).arg(high).arg(subtitle.height()).arg(where(&subtitle));
}

void checkFigureRoom(QWidget& w, QStringList& out) {
    if (const auto* label = qobject_cast<const QLabel*>(&w)) checkLabelHeight(*label, out);
    else if (const auto* pill = qobject_cast<const DvPill*>(&w)) checkGlyphHeight(w, pill->label(), 1, pill->sizeHint().height(), pill->height(), out);
    else if (!qobject_cast<const ElidedLabel*>(&w)) checkFixedWidth(w, out);
    checkCardRoom(w, out);
}

// A list page's list (in its list column) shows its least rows, or all it has,
// under the page's figures: the page scrolls down before the list shrinks.
void checkListKeepsItsRows(const QTableView& table, QStringList& out) {
    bool inColumn = false;
    for (const QWidget* p = table.parentWidget(); p && !inColumn; p = p->parentWidget()) inColumn = p->objectName() == QLatin1String("list-column");
    if (!inColumn || !table.model()) return;
    const int rows = std::min(table.model()->rowCount(), DvLiveTable::kLeastRows);
    const int need = rows * table.verticalHeader()->defaultSectionSize();
    if (rows > 0 && table.viewport()->height() < need - kSlack)
        out << QStringLiteral("list shows fewer rows than it keeps: %1 rows need %2 px, its view has %3 (%4)")
                   .arg(rows).arg(need).arg(table.viewport()->height()).arg(where(&table));
}

void settleLayouts() {
    for (int pass = 0; pass < 8; ++pass) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

}  // namespace

QStringList layoutFaults(QWidget* root, const LayoutRules& rules) {
    QStringList out;
    QList<QWidget*> all = root->findChildren<QWidget*>();
    all.prepend(root);
    for (QWidget* w : all) {
        if (!w->isVisible() || w->window() != root->window()) continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            checkLabel(*label, out);
            const bool rich = label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
            if (label->pixmap().isNull() && !label->wordWrap() && !rich)
                checkClipped(*label, label->text(), widestLine(label->fontMetrics(), label->text()) + 2 * label->margin() + std::max(0, label->indent()), out);
        } else if (auto* pill = qobject_cast<DvPill*>(w)) checkPill(*pill, out);
        else if (auto* button = qobject_cast<QAbstractButton*>(w)) checkButton(*button, out);
        else if (auto* combo = qobject_cast<QComboBox*>(w)) checkCombo(*combo, out);
        else if (auto* edit = qobject_cast<QLineEdit*>(w)) checkPlaceholder(*edit, out);
        else if (auto* date = qobject_cast<DvDualDateField*>(w)) checkPaintedText(*date, date->text(), out);
        else if (auto* line = qobject_cast<ElidedLabel*>(w)) checkElidedLine(*line, out);
        else if (auto* subtitle = qobject_cast<DetailSubtitle*>(w)) {
            checkSubtitle(*subtitle, out);
            int widest = 0;
            for (const QString& shown : subtitle->shownLines(subtitle->width()))
                widest = std::max(widest, QFontMetrics(DvTheme::font(textStyleSpec(DvTextStyle::BodySmall).size)).horizontalAdvance(shown));
            checkClipped(*subtitle, subtitle->text(), widest, out);
        }
        else if (auto* table = qobject_cast<QTableView*>(w)) {
            const bool report = table->objectName() == QLatin1String("report-table");
            checkTable(*table, report ? rules.reportsMayScroll : rules.listsMayScroll, out);
            if (table->model() && table->model()->columnCount() > 0) checkTableEdges(*table, rules, out);
            checkListKeepsItsRows(*table, out);
        }
        if (auto* list = qobject_cast<QAbstractItemView*>(w)) checkSidewaysReach(*list, out);
        if (auto* table = qobject_cast<QTableView*>(w); table && table->model()) checkCellsReadMoreThanAnEllipsis(*table, out);
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) checkTextBox(*plain, plain->font(), plain->document()->documentMargin(), out);
        else if (auto* rich = qobject_cast<QTextEdit*>(w)) checkTextBox(*rich, rich->font(), rich->document()->documentMargin(), out);
        checkPlacement(*w, out);
        checkFigureRoom(*w, out);
    }
    checkNamesReadApart(*root, out);
    checkSnackBars(*root, out);
    out.removeDuplicates();
    return out;
}

QStringList dialogFitFaults(QWidget* root, int windowHeight) {
    QStringList out;
    QList<QDialog*> dialogs = root->findChildren<QDialog*>();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(top); d && d->parentWidget() && d->parentWidget()->window() == root->window()) dialogs << d;
    // The height the window is shown at: a page's layout may have grown it to a dialog that cannot shrink.
    const int room = windowHeight;
    for (QDialog* d : std::as_const(dialogs)) {
        QLayout* layout = d->layout();
        if (!d->isVisible() || !layout) continue;
        // What the dialog asks as a window: the height it grows to (growWindowToFit).
        layout->activate();
        const int asks = layout->hasHeightForWidth() ? layout->totalHeightForWidth(d->width()) : layout->totalSizeHint().height();
        const int least = layout->totalMinimumSize().height();
        if (std::max(asks, d->isWindow() ? d->height() : 0) > room + kSlack || least > room + kSlack)
            out << QStringLiteral("dialog taller than the window: asks %1 px (at least %2), the window has %3 (%4)")
                       .arg(std::max(asks, d->isWindow() ? d->height() : 0)).arg(least).arg(room).arg(where(d));
        // A dialog window stands inside the window it opened over (and the screen), also once it has grown.
        if (d->isWindow() && d->parentWidget()) {
            const QRect place = d->parentWidget()->window()->frameGeometry() & d->screen()->availableGeometry();
            if (!place.adjusted(-kSlack, -kSlack, kSlack, kSlack).contains(d->frameGeometry()))
                out << QStringLiteral("dialog outside its window: %1,%2 %3×%4 over %5,%6 %7×%8 (%9)")
                           .arg(d->frameGeometry().x()).arg(d->frameGeometry().y()).arg(d->frameGeometry().width()).arg(d->frameGeometry().height())
                           .arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height()).arg(where(d));
        }
    }
    return out;
}

QStringList errorLineFaults(QWidget* root) {
    QStringList out;
    for (DvFormDialog* dialog : root->findChildren<DvFormDialog*>()) {
        if (!dialog->isVisible()) continue;
        QList<QLabel*> lines;
        for (QLabel* line : dialog->findChildren<QLabel*>())
            if (line->objectName().startsWith(QLatin1String("fieldError.")) && line->isHidden() && line->parentWidget()->isVisible()) lines << line;
        const QStringList already = lines.isEmpty() ? QStringList() : layoutFaults(dialog);
        // A dialog's window keeps its width when a line appears in it; one drawn in a page would follow its hint.
        const int leastWidth = dialog->minimumWidth(), mostWidth = dialog->maximumWidth();
        if (!lines.isEmpty()) dialog->setFixedWidth(dialog->width());
        for (QLabel* line : lines) {
            const QString key = line->objectName().mid(int(qstrlen("fieldError.")));
            const QWidget* editor = line->parentWidget()->layout() ? editorAbove(*line->parentWidget()->layout(), line) : nullptr;
            if (!editor || !editor->isVisible()) continue;
            const QHash<QWidget*, int> before = heights(*dialog, line);
            dialog->showFieldError(key, longError());
            settleLayouts();
            const QHash<QWidget*, int> after = heights(*dialog, line);
            for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
                const int now = after.value(it.key(), -1);
                if (now >= 0 && std::abs(now - it.value()) > kSlack)
                    out << QStringLiteral("height changes from %1 to %2 px when the error under %3 shows: %4")
                               .arg(it.value()).arg(now).arg(key, where(it.key()));
            }
            for (const QString& fault : layoutFaults(dialog))
                if (!already.contains(fault) && (fault.startsWith(QLatin1String("overlap")) || fault.startsWith(QLatin1String("placed"))))
                    out << QStringLiteral("with the error under %1: %2").arg(key, fault);
            dialog->showFieldError(key, {});
            settleLayouts();
        }
        dialog->setMinimumWidth(leastWidth);
        dialog->setMaximumWidth(mostWidth);
    }
    out.removeDuplicates();
    return out;
}

}  // namespace dv::shots
