#include "ui/theme/app_theme.h"

#include "ui/theme/snack_bar_colours.h"

#include "ui/theme/dv_style.h"
#include "ui/theme/text_styles.h"
#include "ui/theme/text_weight.h"
#include "ui/tokens/on_primary_soft.h"

#include <cmath>

namespace dv {
namespace {

QString px(qreal size, qreal scale) {
    return QString::number(std::max(1L, std::lround(size * scale))) + QStringLiteral("px");
}

}  // namespace

AppTheme buildAppTheme(Brightness brightness) { return {brightness, AppColorTokens::of(brightness)}; }

QPalette AppTheme::palette() const {
    const AppColorTokens& t = tokens;
    QPalette p;
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool off = g == QPalette::Disabled;
        p.setColor(g, QPalette::Window, t.background);
        p.setColor(g, QPalette::WindowText, off ? t.textSubtle : t.textPrimary);
        p.setColor(g, QPalette::Base, t.surface);
        p.setColor(g, QPalette::AlternateBase, t.background);
        p.setColor(g, QPalette::Text, off ? t.textSubtle : t.textPrimary);
        p.setColor(g, QPalette::PlaceholderText, t.textSubtle);
        p.setColor(g, QPalette::Button, t.surface);
        p.setColor(g, QPalette::ButtonText, off ? t.textSubtle : t.textPrimary);
        p.setColor(g, QPalette::BrightText, t.onPrimary);
        p.setColor(g, QPalette::Highlight, t.primary);
        p.setColor(g, QPalette::HighlightedText, t.onPrimary);
        p.setColor(g, QPalette::ToolTipBase, t.surfaceRaised);
        p.setColor(g, QPalette::ToolTipText, t.textPrimary);
        p.setColor(g, QPalette::Link, t.primary);
        p.setColor(g, QPalette::LinkVisited, t.primary);
        p.setColor(g, QPalette::Light, t.surfaceRaised);
        p.setColor(g, QPalette::Midlight, t.divider);
        p.setColor(g, QPalette::Mid, t.border);
        p.setColor(g, QPalette::Dark, t.border);
        p.setColor(g, QPalette::Shadow, t.border);
    }
    return p;
}

QString AppTheme::styleSheet(qreal s) const {
    const AppColorTokens& t = tokens;
    auto c = [](const QColor& col) { return col.name(QColor::HexRgb); };
    QString css;
    // No font here: the application's font (DvTheme::apply) is every widget's,
    // and a font set in code (setWidgetFont) shows; a rule's font would override it.
    css += QStringLiteral("* { color: %1; }\n"
                          "QLineEdit { lineedit-password-character: 8226; }\n")
               .arg(c(t.textPrimary));
    css += QStringLiteral("QWidget[dvSurface=\"background\"] { background: %1; }\n"
                          "QWidget[dvSurface=\"surface\"] { background: %2; }\n"
                          "QWidget[dvSurface=\"border\"] { background: %3; }\n")
               .arg(c(t.background), c(t.surface), c(t.border));
    for (DvTextStyle st : {DvTextStyle::HeadlineMedium, DvTextStyle::TitleLarge, DvTextStyle::TitleMedium,
                           DvTextStyle::BodyMedium, DvTextStyle::LabelLarge, DvTextStyle::BodySmall,
                           DvTextStyle::Hint}) {
        const TextStyleSpec& sp = textStyleSpec(st);
        css += QStringLiteral("*[dvText=\"%1\"] { font-size: %2; font-weight: %3; color: %4; }\n")
                   .arg(QString::fromLatin1(sp.name), px(sp.size, s), QString::number(sp.weight),
                        c(sp.tone == TextStyleSpec::Muted ? t.textMuted : sp.tone == TextStyleSpec::Subtle ? t.textSubtle : t.textPrimary));
    }
    // After the styles: of two rules alike, the later one wins.
    for (int weight : kTextWeights)
        css += QStringLiteral("*[dvWeight=\"%1\"] { font-weight: %1; }\n").arg(weight);
    css += QStringLiteral("*[dvTone=\"muted\"] { color: %1; }\n*[dvTone=\"subtle\"] { color: %2; }\n"
                          "*[dvTone=\"danger\"] { color: %3; }\n*[dvTone=\"primary\"] { color: %4; }\n"
                          "*[dvTone=\"success\"] { color: %5; }\n*[dvTone=\"warning\"] { color: %6; }\n"
                          "*[dvTone=\"expense\"] { color: %7; }\n*[dvTone=\"income\"] { color: %8; }\n")
               .arg(c(t.textMuted), c(t.textSubtle), c(t.danger), c(t.primary), c(t.success), c(t.warning),
                    c(t.expenseAccent), c(t.incomeAccent));
    // A bar's buttons take its text colour in every state: a tint of it under the
    // pointer or a press and a ring of it with the focus, never the page's light hover.
    const QColor barText = snackBarColours(brightness, t).text;
    QColor barTint = barText;
    barTint.setAlphaF(0.16f);
    css += QStringLiteral("QFrame[dvSnackBar=\"true\"] QLabel { color: %1; }\n"
                          "QFrame[dvSnackBar=\"true\"] QPushButton { color: %1; border: 2px solid transparent; padding: 0 12px;"
                          " font-weight: 700; }\n"
                          "QFrame[dvSnackBar=\"true\"] QPushButton:hover, QFrame[dvSnackBar=\"true\"] QPushButton:pressed"
                          " { background: %2; }\n"
                          "QFrame[dvSnackBar=\"true\"] QPushButton:focus { border-color: %1; }\n")
               .arg(c(barText), barTint.name(QColor::HexArgb));
    // Cards, dialogs and panels.
    css += QStringLiteral("QFrame[dvCard=\"true\"] { background: %1; border: 1px solid %2; border-radius: 8px; }\n"
                          "QFrame[dvPanel=\"true\"] { background: %1; border: 1px solid %2; border-radius: 12px; }\n"
                          "QDialog { background: %3; }\n"
                          "QFrame[dvDivider=\"true\"] { background: %4; border: none; }\n"
                          "QFrame[dvBanner=\"warning\"] { background: %5; border: 1px solid %6; border-radius: 6px; }\n")
               .arg(c(t.surface), c(t.border), c(t.surfaceRaised), c(t.divider), c(t.warningSoft), c(t.warning));
    // Buttons: outlined by default, filled and text variants by property.
    css += QStringLiteral(
               "QPushButton { min-height: 32px; max-height: 32px; padding: 0 14px; border-radius: 6px;"
               " border: 1px solid %1; background: transparent; color: %2; font-size: %3; font-weight: 500; }\n"
               "QPushButton:hover { background: %4; }\n"
               "QPushButton:disabled { color: %5; }\n"
               "QPushButton[dvButton=\"filled\"] { background: %6; color: %7; border: none; font-weight: 600; }\n"
               "QPushButton[dvButton=\"filled\"]:disabled { background: %1; color: %5; }\n"
               "QPushButton[dvButton=\"text\"] { border: none; color: %8; padding: 0 12px; }\n"
               "QPushButton[dvButton=\"text\"]:hover { background: %4; }\n")
               .arg(c(t.border), c(t.textPrimary), px(13, s), c(t.primarySoft), c(t.textSubtle), c(t.primary),
                    c(t.onPrimary), c(t.textMuted));
    // The chosen segment of a row of checkable buttons (a view switch, a state filter). Its weight
    // stays: a pseudo-state's font is not measured, so a bolder one would be cut by the button's edge.
    css += QStringLiteral("QPushButton:checked { background: %1; color: %2; border-color: %3; }\n")
               .arg(c(t.primarySoft), c(onPrimarySoft(t)), c(t.primary));
    // A filled button on `danger`, for confirming what cannot be taken back.
    css += QStringLiteral(
               "QPushButton[dvButton=\"danger\"] { background: %1; color: %2; border: none; font-weight: 600; }\n"
               "QPushButton[dvButton=\"danger\"]:disabled { background: %3; color: %4; }\n"
               "QPushButton[dvButton=\"danger\"]:focus { border: 2px solid %2; padding: 0 12px; }\n")
               .arg(c(t.danger), c(t.onPrimary), c(t.border), c(t.textSubtle));
    // An outlined or text button of dvTone "danger" (terminate, cancel a ticket): in `danger`.
    css += QStringLiteral("QPushButton[dvButton=\"text\"][dvTone=\"danger\"] { color: %1; }\n"
                          "QPushButton[dvTone=\"danger\"] { color: %1; border-color: %1; }\n")
               .arg(c(t.danger));
    // Keyboard focus: a 2-wide outline in `primary` (inside a filled button, whose
    // fill is already `primary`, a ring in `onPrimary`); padding gives back the width.
    css += QStringLiteral(
               "QPushButton:focus { border: 2px solid %1; padding: 0 13px; }\n"
               "QPushButton[dvButton=\"filled\"]:focus { border: 2px solid %2; padding: 0 12px; }\n"
               "QPushButton[dvButton=\"text\"]:focus { border: 2px solid %1; padding: 0 10px; }\n")
               .arg(c(t.primary), c(t.onPrimary));
    // Inputs: 1-wide border, 2-wide primary when focused, danger on error.
    css += QStringLiteral(
               "QLineEdit, QPlainTextEdit, QTextEdit, QComboBox, QSpinBox, QDoubleSpinBox {"
               " background: %1; border: 1px solid %2; border-radius: 6px; padding: 7px 10px;"
               " selection-background-color: %3; selection-color: %4; }\n"
               // One-line fields only: a rule's min-height replaces a text box's own lines
               // each time it is polished (an error outline polishes it again).
               "QLineEdit, QComboBox, QSpinBox, QDoubleSpinBox { min-height: 16px; }\n"
               "QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QComboBox:focus, QSpinBox:focus,"
               " QDoubleSpinBox:focus { border: 2px solid %3; padding: 6px 9px; }\n"
               "*[dvError=\"true\"] { border: 1px solid %5; }\n")
               .arg(c(t.surface), c(t.border), c(t.primary), c(t.onPrimary), c(t.danger));
    // Drop-downs: the chevron inside the field at its end side, the list under
    // the field on a raised, rounded panel.
    css += QStringLiteral(
               "QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right; width: 20px;"
               " border: none; background: transparent; }\n"
               "QComboBox::down-arrow { image: url(%6); width: 12px; height: 12px; }\n"
               "QComboBox::down-arrow:disabled { image: url(%7); }\n"
               "QComboBox QAbstractItemView { background: %1; border: 1px solid %2; border-radius: 12px; padding: 4px;"
               " outline: 0; }\n"
               "QComboBox QAbstractItemView::item { min-height: 32px; padding: 0 10px; border-radius: 6px; color: %3; }\n"
               "QComboBox QAbstractItemView::item:selected { background: %4; color: %5; }\n")
               .arg(c(t.surfaceRaised), c(t.border), c(t.textPrimary), c(t.primarySoft), c(onPrimarySoft(t)),
                    DvStyle::chevronImage(t.textMuted), DvStyle::chevronImage(t.textSubtle));
    css += QStringLiteral(
               "QToolTip { background: %1; color: %2; border: 1px solid %3; padding: 4px 8px; }\n"
               "QMenu { background: %1; border: 1px solid %3; }\n"
               "QMenu::item:selected { background: %4; }\n"
               // The sheet's text colour above is every state's: an entry that cannot be chosen says so.
               "QMenu::item:disabled { color: %9; }\n"
               // A button that opens a menu ("⋮", the calendar's month) shows no arrow of its own.
               "QToolButton::menu-indicator { image: none; width: 0; }\n"
               "QScrollArea { background: transparent; border: none; }\n"
               "QScrollArea > QWidget > QWidget { background: transparent; }\n"
               "QScrollBar:vertical { width: 10px; background: transparent; }\n"
               "QScrollBar:horizontal { height: 10px; background: transparent; }\n"
               "QScrollBar::handle { background: %3; border-radius: 4px; min-height: 24px; min-width: 24px; }\n"
               "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }\n"
               "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }\n"
               // No font here: a section rule with one draws past DvStyle, which elides the titles
               // (the header's own font is semi-bold, DvStyle::polish).
               "QHeaderView::section { background: %5; color: %6; border: none;"
               " border-bottom: 1px solid %3; padding: 6px 8px; }\n"
               "QTableView, QListView, QTreeView { background: %7; border: 1px solid %3;"
               " gridline-color: %8; selection-background-color: %4; selection-color: %2; }\n"
               // A list inside a card draws on the card.
               "QAbstractItemView[dvPlain=\"true\"] { background: transparent; border: none; }\n")
               .arg(c(t.surfaceRaised), c(t.textPrimary), c(t.border), c(t.primarySoft), c(t.background),
                    c(t.textMuted), c(t.surface), c(t.divider), c(t.textSubtle));
    // The calendar's month strip is filled with the primary colour by the widget itself.
    QColor hover = t.onPrimary;
    hover.setAlphaF(0.16f);
    css += QStringLiteral(
               "#qt_calendar_navigationbar { background: %1; }\n"
               "#qt_calendar_navigationbar QToolButton { color: %2; background: transparent; border: none;"
               " border-radius: 6px; padding: 2px 6px; font-weight: 600; }\n"
               "#qt_calendar_navigationbar QToolButton:hover { background: %3; }\n")
               .arg(c(t.primary), c(t.onPrimary), hover.name(QColor::HexArgb));
    return css;
}

}  // namespace dv
