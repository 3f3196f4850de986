/*
 * Reduces a property's occupancy, overdue dues and open tickets to a single state, then maps that
 * state to a label, a colour and a pill tone. The mappings depend on the state alone, apart from
 * the colour tokens passed in, so a new state needs a case in each switch.
 */
#include "features/properties/presentation/map/property_marker_state.h"

#include "l10n/bi_text.h"
#include "ui/tokens/app_tokens.h"

namespace dv {

// The order decides: a property with 4 units, none let and one open ticket is Maintenance, not
// Vacant.
PropertyMarkerState markerStateOf(const PropertyListRow& row, const PropertyMapExtras& extras) {
    if (extras.overdueMinor >= 1) return PropertyMarkerState::Critical;
    if (extras.openTickets >= 1) return PropertyMarkerState::Maintenance;
    // Must come before the vacancy test, since a property without units has none let either.
    if (row.unitsTotal == 0) return PropertyMarkerState::Bare;
    if (row.occupied == 0) return PropertyMarkerState::Vacant;
    if (row.occupied < row.unitsTotal) return PropertyMarkerState::Partial;
    return PropertyMarkerState::Full;
}

QString markerLabel(PropertyMarkerState state) {
    switch (state) {
    case PropertyMarkerState::Critical: return bi(QStringLiteral("متأخرات"), QStringLiteral("Overdue"));
    case PropertyMarkerState::Maintenance: return bi(QStringLiteral("صيانة مفتوحة"), QStringLiteral("Open maintenance"));
    case PropertyMarkerState::Vacant: return bi(QStringLiteral("شاغر"), QStringLiteral("Vacant"));
    case PropertyMarkerState::Partial: return bi(QStringLiteral("إشغال جزئي"), QStringLiteral("Partially occupied"));
    case PropertyMarkerState::Full: return bi(QStringLiteral("مؤجَّر بالكامل"), QStringLiteral("Fully rented"));
    case PropertyMarkerState::Bare: return bi(QStringLiteral("بدون وحدات"), QStringLiteral("No units"));
    }
    // Reached only by a value outside the listed states.
    return {};
}

QColor markerColor(PropertyMarkerState state, const AppColorTokens& t) {
    switch (state) {
    case PropertyMarkerState::Critical: return t.danger;
    case PropertyMarkerState::Maintenance: return t.expenseAccent;  // the violet accent
    case PropertyMarkerState::Vacant: return t.warning;
    case PropertyMarkerState::Partial: return t.primary;
    case PropertyMarkerState::Full: return t.success;
    case PropertyMarkerState::Bare: return t.textSubtle;
    }
    return t.textSubtle;
}

// Coarser than markerColor(): Maintenance and Vacant share a tone, as do Partial and Bare, so only
// the label tells those pills apart.
DvPillTone markerTone(PropertyMarkerState state) {
    switch (state) {
    case PropertyMarkerState::Critical: return DvPillTone::bad;
    case PropertyMarkerState::Maintenance:
    case PropertyMarkerState::Vacant: return DvPillTone::warn;
    case PropertyMarkerState::Full: return DvPillTone::ok;
    case PropertyMarkerState::Partial:
    case PropertyMarkerState::Bare: return DvPillTone::muted;
    }
    return DvPillTone::muted;
}

}  // namespace dv
