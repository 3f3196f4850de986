/*
 * Draws the application's line icons by building a small SVG document and rendering it to a
 * pixmap. An icon id selects a fragment of SVG shapes, which is flipped if the icon points along
 * the line and the layout runs right to left, then wrapped in a root element that carries the
 * colour and stroke. On the UI thread the result goes through the shared pixmap cache, keyed by
 * each input that shapes the request. The QIcon form goes through the same path twice, for two
 * pixel densities.
 */
#include "ui/icons/dv_icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <QThread>

namespace dv {
namespace {

// 24 x 24 outlines, stroked in the requested colour.
const char* pathsOf(DvIcon icon) {
    // There is no default case, so a compiler that checks switches over enums can point out a new
    // icon without a drawing. Fragments hold shapes only and name no colour, because stroke and
    // fill are inherited from the root element that dvIconPixmap puts around them.
    switch (icon) {
    case DvIcon::Dashboard:
        return "<rect x='3.5' y='3.5' width='7' height='7' rx='1.5'/><rect x='13.5' y='3.5' width='7' height='7' rx='1.5'/>"
               "<rect x='3.5' y='13.5' width='7' height='7' rx='1.5'/><rect x='13.5' y='13.5' width='7' height='7' rx='1.5'/>";
    case DvIcon::Properties:
        return "<path d='M4 20.5V5.5l8-2.5v17.5M12 8.5l8 2.5v9.5M2.5 20.5h19'/>"
               "<path d='M7 8h2M7 11.5h2M7 15h2M15 13.5h2M15 17h2'/>";
    case DvIcon::Tenants:
        return "<circle cx='9' cy='8' r='3.5'/><path d='M2.5 20c0-3.6 2.9-6 6.5-6s6.5 2.4 6.5 6'/>"
               "<circle cx='17' cy='9' r='2.5'/><path d='M17 14c2.6 0 4.5 1.8 4.5 4.5'/>";
    case DvIcon::Owners:
        return "<rect x='3' y='5' width='18' height='14' rx='2'/><circle cx='9' cy='11' r='2.3'/>"
               "<path d='M5.8 16.5c.6-1.6 1.8-2.5 3.2-2.5s2.6.9 3.2 2.5M14.5 10h4M14.5 13.5h3'/>";
    case DvIcon::Contracts:
        return "<path d='M6 3h8.5L19 7.5V21H6z'/><path d='M14 3v5h5M9 12h7M9 15.5h7M9 9h3'/>";
    case DvIcon::Payments:
        return "<rect x='2.5' y='6' width='19' height='12' rx='1.5'/><circle cx='12' cy='12' r='2.5'/>"
               "<path d='M6 9.5v5M18 9.5v5'/>";
    case DvIcon::Expenses:
        return "<path d='M2.5 4h2.5l2.2 11h11l2-8H6'/><circle cx='9' cy='19.5' r='1.3'/><circle cx='17' cy='19.5' r='1.3'/>";
    case DvIcon::Maintenance:
        return "<path d='M14.5 3.5a5 5 0 0 0-4.6 6.9L3.5 16.8a1.9 1.9 0 0 0 2.7 2.7l6.4-6.4a5 5 0 0 0 6.9-4.6l-3 3-2.6-.6-.6-2.6z'/>";
    case DvIcon::Messages:
        return "<path d='M21 3 3 10.5l7 2.5 2.5 7z'/><path d='M21 3 10 13'/>";
    case DvIcon::Reports:
        return "<path d='M3.5 20.5h17M6.5 17v-5M11 17V7M15.5 17v-7.5M20 17V4.5'/>";
    case DvIcon::Settings:
        return "<circle cx='12' cy='12' r='3'/><path d='M12 2.8l1.6 2.4 2.8-.6.6 2.8 2.4 1.6-1.4 2.5 1.4 2.5-2.4 1.6-.6 2.8-2.8-.6L12 21.2l-1.6-2.4-2.8.6-.6-2.8-2.4-1.6L6 12.5 4.6 10l2.4-1.6.6-2.8 2.8.6z'/>";
    case DvIcon::Bell:
        return "<path d='M6 16.5V11a6 6 0 0 1 12 0v5.5l1.5 2h-15z'/><path d='M10 20.5a2 2 0 0 0 4 0'/>";
    case DvIcon::Translate:
        return "<path d='M3 5.5h9M7.5 3.5v2M10 5.5c-.8 3.6-3 6.3-6 7.8M5.5 8.5c1 2 2.6 3.6 4.5 4.5'/>"
               "<path d='M12.5 20.5l4-10 4 10M14 17h5'/>";
    case DvIcon::Lock:
        return "<rect x='4.5' y='10.5' width='15' height='10' rx='2'/><path d='M8 10.5V7.5a4 4 0 0 1 8 0v3'/>"
               "<path d='M12 14.5v2.5'/>";
    case DvIcon::Inbox:
        return "<path d='M3.5 13.5 6 5h12l2.5 8.5V19h-17z'/><path d='M3.5 13.5H8.5l1 2h5l1-2h5'/>";
    case DvIcon::Search:
        return "<circle cx='10.5' cy='10.5' r='6'/><path d='M15 15l5.5 5.5'/>";
    // The dot is a line only half a unit long. Round caps add 0.8 at each end, so it comes out 1.6
    // wide and 2.1 tall; with butt caps it would be a thin sliver.
    case DvIcon::Error:
        return "<circle cx='12' cy='12' r='8.5'/><path d='M12 7.5v5.5M12 16v.5'/>";
    case DvIcon::Add:
        return "<path d='M12 5v14M5 12h14'/>";
    case DvIcon::NumberSign:
        return "<path d='M10 3.5 8 20.5M16 3.5l-2 17M4.5 9h16M3.5 15h16'/>";
    case DvIcon::CalendarEvent:
        return "<rect x='3.5' y='5' width='17' height='15.5' rx='2'/><path d='M3.5 9.5h17M8 3v4M16 3v4'/>"
               "<rect x='13' y='13' width='4' height='4' rx='.5'/>";
    case DvIcon::ToggleSwitch:
        return "<rect x='2.5' y='7' width='19' height='10' rx='5'/><circle cx='16.5' cy='12' r='2.8'/>";
    // Nothing is filled, so each bullet is a stroked ring. With radius 1 and a 1.6 stroke it
    // reaches 1.8 from its centre and leaves a hole only 0.4 across, which reads as a solid dot.
    // MoreVert and MoreHoriz rely on the same effect.
    case DvIcon::BulletList:
        return "<path d='M9 6.5h11.5M9 12h11.5M9 17.5h11.5'/><circle cx='4.5' cy='6.5' r='1'/>"
               "<circle cx='4.5' cy='12' r='1'/><circle cx='4.5' cy='17.5' r='1'/>";
    case DvIcon::ShortText:
        return "<path d='M4 9.5h16M4 14.5h10'/>";
    case DvIcon::Edit:
        return "<path d='M4 20h4L19 9l-4-4L4 16z'/><path d='M13.5 6.5l4 4'/>";
    case DvIcon::Archive:
        return "<rect x='3' y='4' width='18' height='4.5' rx='1'/><path d='M4.5 8.5V20h15V8.5M10 12.5h4'/>";
    case DvIcon::Delete:
        return "<path d='M4 6.5h16M9.5 6.5V4h5v2.5M6 6.5l1 14h10l1-14M10 10.5v6M14 10.5v6'/>";
    case DvIcon::Snooze:
        return "<circle cx='12' cy='13' r='7.5'/><path d='M12 9v4l2.5 2.5M4 4.5 6.5 2.5M20 4.5l-2.5-2'/>";
    case DvIcon::Close:
        return "<path d='M6 6l12 12M18 6 6 18'/>";
    case DvIcon::Backup:
        return "<path d='M7 18.5a4.5 4.5 0 0 1-.6-9A6 6 0 0 1 18 9a4 4 0 0 1-.5 9.5'/><path d='M12 20.5v-8M9 15l3-3 3 3'/>";
    case DvIcon::Restore:
        return "<path d='M4.5 12a7.5 7.5 0 1 0 2.2-5.3L4.5 9'/><path d='M4.5 4.5V9H9M12 8v4.5l3 2'/>";
    case DvIcon::Folder:
        return "<path d='M3 6.5A1.5 1.5 0 0 1 4.5 5h4.5l2 2.5h8.5A1.5 1.5 0 0 1 21 9v9.5a1.5 1.5 0 0 1-1.5 1.5h-15A1.5 1.5 0 0 1 3 18.5z'/>";
    // The arrow is Restore's reflected about x = 12: 4.5 becomes 19.5, and the arc's sweep flag
    // turns from 0 to 1 with it. Change both together to keep them a pair.
    case DvIcon::Refresh:
        return "<path d='M19.5 12a7.5 7.5 0 1 1-2.2-5.3L19.5 9'/><path d='M19.5 4.5V9H15'/>";
    case DvIcon::CheckCircle:
        return "<circle cx='12' cy='12' r='8.5'/><path d='M8 12.2l2.7 2.7L16 9.6'/>";
    case DvIcon::Warning:
        return "<path d='M12 3.5 21.5 20h-19z'/><path d='M12 10v4.5M12 17.2v.3'/>";
    case DvIcon::SystemUpdate:
        return "<rect x='6' y='2.5' width='12' height='19' rx='2'/><path d='M12 7.5v7M9 11.5l3 3 3-3M10.5 18.5h3'/>";
    case DvIcon::Door:
        return "<path d='M6 20.5V3.5h12v17M3.5 20.5h17'/><path d='M14.5 12v.5'/>";
    case DvIcon::PdfFile:
        return "<path d='M6 3h8.5L19 7.5V21H6z'/><path d='M14 3v5h5'/><path d='M8.5 17.5v-4h1.5a1.2 1.2 0 0 1 0 2.4H8.5M13 13.5v4h1a2 2 0 0 0 0-4zM17.5 13.5h-1.5v4M16 15.5h1.2'/>";
    case DvIcon::Receipt:
        return "<path d='M5.5 3h13v18l-2.2-1.5-2.1 1.5-2.2-1.5-2.1 1.5-2.2-1.5-2.2 1.5z'/><path d='M9 8h6M9 11.5h6M9 15h3.5'/>";
    case DvIcon::Badge:
        return "<rect x='4' y='4.5' width='16' height='16' rx='2'/><path d='M9.5 2.5h5v4h-5z'/><circle cx='12' cy='11.5' r='2.3'/>"
               "<path d='M8 17.5c.6-1.7 2.1-2.6 4-2.6s3.4.9 4 2.6'/>";
    case DvIcon::NoEntry:
        return "<circle cx='12' cy='12' r='8.5'/><path d='M7.5 12h9'/>";
    case DvIcon::TaskDone:
        return "<rect x='4' y='4' width='16' height='16' rx='2'/><path d='M8 12.5l2.8 2.8L16.5 9.5'/>";
    case DvIcon::SearchOff:
        return "<circle cx='10.5' cy='10.5' r='6'/><path d='M15 15l5.5 5.5M3.5 3.5l17 17'/>";
    case DvIcon::Percent:
        return "<circle cx='7' cy='7' r='2.5'/><circle cx='17' cy='17' r='2.5'/><path d='M19 5 5 19'/>";
    // Both lines use the same x positions, 3.5, 8.5, 12.5 and 20, and the second is lower at each
    // one (16 against 20.5, 11 against 16, 14 against 18, 6.5 against 12), so they do not cross.
    case DvIcon::StackedChart:
        return "<path d='M3.5 20.5h17M3.5 16l5-5 4 3 7.5-7.5M3.5 20.5l5-4.5 4 2 7.5-6'/>";
    // Each bar starts where the one before ended: the first spans y 10 to 17, the second 5 to 10,
    // and the third hangs down from 5 to 14.
    case DvIcon::Waterfall:
        return "<path d='M3.5 20.5h17'/><rect x='4.5' y='10' width='3.5' height='7' rx='.6'/>"
               "<rect x='10.25' y='5' width='3.5' height='5' rx='.6'/><rect x='16' y='5' width='3.5' height='9' rx='.6'/>";
    case DvIcon::LineChart:
        return "<path d='M3.5 3.5v17h17M6.5 15.5l4-5 3.5 3 5.5-7'/>";
    // The first two literals join inside one d attribute with no space between them. That parses
    // because the M that opens the second ends the number before it.
    case DvIcon::WifiOff:
        return "<path d='M2.5 8.5a14 14 0 0 1 5-2.8M11 5a14 14 0 0 1 10.5 3.5M5.5 12a9.5 9.5 0 0 1 4-2.2M15.5 10.5a9.5 9.5 0 0 1 3 1.5"
               "M8.5 15.5a5 5 0 0 1 7 0'/><circle cx='12' cy='19' r='.8'/><path d='M3.5 3.5l17 17'/>";
    case DvIcon::LocationOff:
        return "<path d='M8.3 4.6A7 7 0 0 1 19 10.5c0 1.6-.6 3.3-1.5 4.8M15.5 18.2C14 19.9 12.6 21 12 21.5 10 20 5 15.5 5 10.5c0-1 .2-2 .6-2.9'/>"
               "<path d='M3.5 3.5l17 17'/>";
    case DvIcon::Location:
        return "<path d='M12 21.5c-2-1.5-7-6-7-11a7 7 0 0 1 14 0c0 5-5 9.5-7 11z'/><circle cx='12' cy='10.5' r='2.5'/>";
    case DvIcon::Directions:
        return "<path d='M12 2.5l9.5 9.5-9.5 9.5L2.5 12z'/><path d='M9 14.5v-2.5a1.5 1.5 0 0 1 1.5-1.5H15M13 8.5l2 2-2 2'/>";
    case DvIcon::Kanban:
        return "<rect x='3.5' y='3.5' width='17' height='17' rx='2'/><path d='M9.2 3.5v17M14.8 3.5v17'/>"
               "<path d='M5.8 7h1.2M11.4 7h1.2M17 7h1.2'/>";
    case DvIcon::TableRows:
        return "<rect x='3.5' y='4' width='17' height='16' rx='2'/><path d='M3.5 9.5h17M3.5 14.8h17'/>";
    case DvIcon::Play:
        return "<path d='M8 5.5v13l10-6.5z'/>";
    case DvIcon::Check:
        return "<path d='M5 12.5l4.5 4.5L19 7.5'/>";
    case DvIcon::Flag:
        return "<path d='M5.5 21V4M5.5 4.5h11l-2 4 2 4h-11'/>";
    case DvIcon::SwapHoriz:
        return "<path d='M4 8.5h14M14.5 5l3.5 3.5-3.5 3.5M20 15.5H6M9.5 12 6 15.5 9.5 19'/>";
    case DvIcon::Notes:
        return "<rect x='4.5' y='3.5' width='15' height='17' rx='2'/><path d='M8 8h8M8 12h8M8 16h5'/>";
    case DvIcon::AddComment:
        return "<path d='M4 5.5A1.5 1.5 0 0 1 5.5 4h13A1.5 1.5 0 0 1 20 5.5v10a1.5 1.5 0 0 1-1.5 1.5H9l-5 4z'/>"
               "<path d='M12 7.5v6M9 10.5h6'/>";
    case DvIcon::FilterOff:
        return "<path d='M4 5h12.5M20 5l-5.5 6.5V19l-4 1.5v-9L4 5M3.5 3.5l17 17'/>";
    case DvIcon::Map:
        return "<path d='M3.5 6.5 9 4l6 2.5 5.5-2.5v13.5L15 20l-6-2.5-5.5 2.5z'/><path d='M9 4v13.5M15 6.5V20'/>";
    case DvIcon::Home:
        return "<path d='M4 11 12 4l8 7'/><path d='M6 9.5V20h12V9.5M10 20v-5h4v5'/>";
    case DvIcon::Apartment:
        return "<path d='M5 20.5V3.5h9v17M14 9.5h5v11M3 20.5h18'/><path d='M8 7h3M8 10.5h3M8 14h3M16.5 13h0M16.5 16.5h0'/>";
    case DvIcon::Wrench:
        return "<path d='M14.5 4a4.5 4.5 0 0 0-4.2 6.1L4 16.4 7.6 20l6.3-6.3A4.5 4.5 0 0 0 20 9.5l-2.8 2.8-3-3L17 6.5A4.5 4.5 0 0 0 14.5 4z'/>";
    // These are the same strokes as Restore, only divided differently between the two paths, so
    // the two icons look alike.
    case DvIcon::History:
        return "<path d='M4.5 12a7.5 7.5 0 1 0 2.2-5.3L4.5 9M4.5 4.5V9H9'/><path d='M12 8v4.5l3 2'/>";
    case DvIcon::Document:
        return "<path d='M6 3.5h8l4 4v13H6z'/><path d='M14 3.5v4h4M9 12h6M9 15.5h6'/>";
    case DvIcon::Cart:
        return "<path d='M3 4h2.5l2.2 11h10.8L20.5 7H6.6'/><circle cx='9' cy='19' r='1.3'/><circle cx='17' cy='19' r='1.3'/>";
    case DvIcon::VisibilityOff:
        return "<path d='M3 12s3.5-6 9-6 9 6 9 6-3.5 6-9 6-9-6-9-6z'/><circle cx='12' cy='12' r='2.5'/><path d='M4 4l16 16'/>";
    case DvIcon::MoreVert:
        return "<circle cx='12' cy='5.5' r='1'/><circle cx='12' cy='12' r='1'/><circle cx='12' cy='18.5' r='1'/>";
    case DvIcon::Layers:
        return "<path d='M12 3.5 21 8l-9 4.5L3 8z'/><path d='M3 12l9 4.5 9-4.5M3 16l9 4.5 9-4.5'/>";
    // The connectors are computed from the boxes. The trunk leaves the root's lower edge at y =
    // 3.5 + 5 = 8.5, and the branches reach x = 15 at the middle of each child, y = 9.5 + 2.5 = 12
    // and 16 + 2.5 = 18.5. Moving a box means moving its line.
    case DvIcon::AccountTree:
        return "<rect x='3' y='3.5' width='6' height='5' rx='1'/><rect x='15' y='9.5' width='6' height='5' rx='1'/>"
               "<rect x='15' y='16' width='6' height='5' rx='1'/><path d='M6 8.5v10h9M6 12h9'/>";
    case DvIcon::MoreHoriz:
        return "<circle cx='5.5' cy='12' r='1'/><circle cx='12' cy='12' r='1'/><circle cx='18.5' cy='12' r='1'/>";
    case DvIcon::Person:
        return "<circle cx='12' cy='8' r='3.5'/><path d='M5 20c0-3.9 3.1-6.5 7-6.5s7 2.6 7 6.5'/>";
    case DvIcon::Smartphone:
        return "<rect x='6.5' y='2.5' width='11' height='19' rx='2'/><path d='M10.5 18.5h3'/>";
    case DvIcon::Briefcase:
        return "<rect x='3' y='7' width='18' height='13' rx='2'/><path d='M9 7V5a1.5 1.5 0 0 1 1.5-1.5h3A1.5 1.5 0 0 1 15 5v2M3 12.5h18'/>";
    case DvIcon::Chat:
        return "<path d='M4 5.5h16v10.5H9.5L5 20v-4H4z'/><path d='M8 9.5h8M8 12.5h5'/>";
    case DvIcon::ContactPhone:
        return "<rect x='2.5' y='4.5' width='19' height='15' rx='2'/><circle cx='8.5' cy='10.5' r='2.2'/>"
               "<path d='M5 16.5c.6-1.7 1.9-2.6 3.5-2.6s2.9.9 3.5 2.6M15 9.5h3.5M15 13h3.5'/>";
    // This is Error turned upside down about y = 12: the bar from 7.5 to 13 becomes 11 to 16.5,
    // and the dot moves from the bottom to the top.
    case DvIcon::Info:
        return "<circle cx='12' cy='12' r='8.5'/><path d='M12 11v5.5M12 7.5v.5'/>";
    case DvIcon::ExpandMore:
        return "<path d='M6.5 9.5l5.5 5.5 5.5-5.5'/>";
    // This is ExpandMore with x and y swapped, so a group's arrow keeps its size when it opens or
    // closes.
    case DvIcon::ChevronForward:
        return "<path d='M9.5 6.5l5.5 5.5-5.5 5.5'/>";
    case DvIcon::Send:
        return "<path d='M3.5 4 21 12 3.5 20l2.5-8z'/><path d='M6 12h7'/>";
    }
    // Reached only by a value that has no case. The SVG is then valid but has no shapes, and the
    // caller gets a fully transparent pixmap.
    return "";
}

// Icons that point the way a line reads: mirrored while the layout runs right to left.
bool pointsForward(DvIcon icon) { return icon == DvIcon::Play || icon == DvIcon::ChevronForward || icon == DvIcon::Send; }

}  // namespace

// Looks in the cache first, and on a miss builds the SVG, renders it and stores the result. Off
// the UI thread both cache steps are skipped and every call renders afresh, with the same drawing
// as a result.
QPixmap dvIconPixmap(DvIcon icon, const QColor& color, int size, qreal dpr) {
    const bool mirrored = pointsForward(icon) && QGuiApplication::layoutDirection() == Qt::RightToLeft;
    // Views paint the same few icons on every row: each is drawn once. The
    // pixmap cache belongs to the UI thread; documents drawn elsewhere render.
    const bool uiThread = QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    // Whatever changes the picture must be in the key, or one variant would be returned for
    // another. The mirrored flag is there so that a change of layout direction does not bring back
    // the old arrow. Dashboard in opaque black at 24 pixels, ratio 2, left to right, gives
    // dvIcon:0:4278190080:24:2:0.
    const QString key =
        QStringLiteral("dvIcon:%1:%2:%3:%4:%5").arg(int(icon)).arg(color.rgba()).arg(size).arg(dpr).arg(int(mirrored));
    // The thread test stands before the lookup so that short-circuiting keeps other threads away
    // from the cache.
    if (QPixmap cached; uiThread && QPixmapCache::find(key, &cached)) return cached;
    QByteArray body = pathsOf(icon);
    // The matrix maps x to 24 - x and leaves y alone. Play's tip goes from 18 to 6 and its flat
    // side from 8 to 16, so the icon stays inside the view box.
    if (mirrored) body = "<g transform='matrix(-1 0 0 1 24 0)'>" + body + "</g>";
    // The stroke width is in view box units and scales with the icon: 1.6 pixels at size 24, 3.2
    // at size 48.
    const QByteArray svg = QByteArray("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' fill='none' "
                                      "stroke='") + color.name().toLatin1() +
                           "' stroke-width='1.6' stroke-linecap='round' stroke-linejoin='round'>" + body +
                           "</svg>";
    QSvgRenderer renderer(svg);
    // The pixmap is allocated in device pixels, and QSize rounds the product: 18 at a ratio of
    // 1.25 is 22.5 and becomes 23.
    QPixmap pm(QSize(size, size) * dpr);
    // A new pixmap's content is undefined, so it has to be cleared before the outlines are drawn
    // over it.
    pm.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the pixmap before the
        // ratio is set and the pixmap is shared with the cache.
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p);
    }
    // Set only after drawing, so the renderer works in plain device pixels and fills the whole
    // pixmap. It comes before the insert so that a cached copy carries its ratio too.
    pm.setDevicePixelRatio(dpr);
    if (uiThread) QPixmapCache::insert(key, pm);
    return pm;
}

// Colour and direction are fixed when the icon is made; a later change of either needs a new icon.
// At size 20 it holds pixmaps of 20 and 40 device pixels, both 20 logical pixels wide, for QIcon
// to choose from.
QIcon dvIcon(DvIcon icon, const QColor& color, int size) {
    QIcon result;
    for (qreal dpr : {1.0, 2.0}) result.addPixmap(dvIconPixmap(icon, color, size, dpr));
    return result;
}

}  // namespace dv
