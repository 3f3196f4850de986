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
    // The reports rail: a percent sign and a stacked line chart.
    Percent, StackedChart,
    // The dashboard's chart styles beside the bars: a waterfall and one line.
    Waterfall, LineChart,
    // Maps: no connection, no location, a place and the way to it.
    WifiOff, LocationOff, Location, Directions,
    // Maintenance: board and list views, start and finish work, the timeline's events.
    Kanban, TableRows, Play, Check, Flag, SwapHoriz, Notes, AddComment, FilterOff,
    // Payments: a document to open, a receipt, an owner's badge, a no-entry sign, filters off, task done.
    PdfFile, Receipt, Badge, NoEntry, TaskDone,
    // Properties: the list and map views, the two structures, the page's tabs and location.
    Map, Home, Apartment, Wrench, History, Document, Cart, VisibilityOff, MoreVert,
    // The unit tree: a floor's layers, the empty tree, a line's menu, one person.
    Layers, AccountTree, MoreHoriz, Person,
    // A tenant's phones by label, an emergency contact, a note beside a field.
    Smartphone, Briefcase, Chat, ContactPhone, Info,
    // A group that opens and closes: open, and closed (pointing on along the line).
    ExpandMore, ChevronForward,
    // A message going out: a paper plane pointing on along the line.
    Send,
};

// The icon at `size` logical pixels for the given device pixel ratio. An icon
// that points the way a line reads (Play: on to the next step; Send) is mirrored
// while the application lays out right to left.
QPixmap dvIconPixmap(DvIcon icon, const QColor& color, int size, qreal dpr = 1.0);
QIcon dvIcon(DvIcon icon, const QColor& color, int size);

}  // namespace dv
