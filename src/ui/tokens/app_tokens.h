#pragma once

#include <QColor>

namespace dv {

enum class Brightness { Light, Dark };

// The colour roles every view and painter picks from; the theme decides their
// values per brightness. Views never name a colour value of their own.
struct AppColorTokens {
    QColor background;     // page background
    QColor surface;        // cards, rail, footer, inputs, panels
    QColor surfaceRaised;  // dialogs
    QColor border;         // outlines of cards, inputs, outlined buttons
    QColor divider;
    QColor textPrimary;
    QColor textMuted;      // secondary text, inactive rail items, muted pills
    QColor textSubtle;     // shortcut hints, empty or zero values
    QColor primary;        // filled buttons, focus outline, selected rail item
    QColor primarySoft;    // tint behind selected items and highlighted rows
    QColor onPrimary;
    QColor accent;         // gold: selected rail bar, update banner action
    QColor success;
    QColor successSoft;
    QColor warning;
    QColor warningSoft;
    QColor danger;
    QColor dangerSoft;
    QColor incomeAccent;   // money-in chart series
    QColor expenseAccent;  // money-out chart series

    static const AppColorTokens& light();
    static const AppColorTokens& dark();
    static const AppColorTokens& of(Brightness b) { return b == Brightness::Dark ? dark() : light(); }

    bool operator==(const AppColorTokens&) const = default;
};

// WCAG contrast ratio of two opaque colours, 1 to 21. Controls need 3 against
// what surrounds them, body text 4.5.
double contrastRatio(const QColor& a, const QColor& b);

}  // namespace dv
