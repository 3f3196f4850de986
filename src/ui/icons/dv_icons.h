#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace dv {

// The outlined line icons of the application, drawn in any token colour.
enum class DvIcon {
    Dashboard, Properties, Tenants, Owners, Contracts, Payments, Expenses, Maintenance,
    Messages, Reports, Settings, Bell, Translate, Lock, Inbox, Search, Error, Add, Snooze, Close,
    // Field types and row actions.
    NumberSign, CalendarEvent, ToggleSwitch, BulletList, ShortText, Edit, Archive, Delete,
    // Settings: backup, restore, folder, refresh, check, warning, system update.
    Backup, Restore, Folder, Refresh, CheckCircle, Warning, SystemUpdate,
    // The search palette: a unit's door, and no results.
    Door, SearchOff,
    // Maps: no connection, no location, a place and the way to it.
    WifiOff, LocationOff, Location, Directions,
    // Properties: the list and map views, the two structures, the page's tabs and location.
    TableRows, Map, Home, Apartment, Receipt, Wrench, History, Document, Cart, VisibilityOff, MoreVert,
};

// The icon at `size` logical pixels for the given device pixel ratio.
QPixmap dvIconPixmap(DvIcon icon, const QColor& color, int size, qreal dpr = 1.0);
QIcon dvIcon(DvIcon icon, const QColor& color, int size);

}  // namespace dv
