#pragma once

#include "core/db/live_query.h"
#include "ui/components/dv_icon_view.h"
#include "ui/components/dv_pill.h"

#include <QFrame>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace dv {

// One line of a card of lines: an optional leading icon or dot, the title (with an
// optional pill), subtitle and a trailing figure or capsule. `struck` draws title and
// figure struck through, muted; `open` makes the whole line clickable.
struct TabLine {
    QString title{};
    QString subtitle{};
    QString trailing{};
    std::optional<QString> pill{};
    DvPillTone pillTone = DvPillTone::muted;
    bool struck = false;
    QString trailingTone{};
    std::function<void()> open{};
    std::optional<DvIcon> icon{};
    DvIconView::Role iconRole = &AppColorTokens::textMuted;
    std::optional<DvIconView::Role> dot{};  // set: an 8-wide dot in this colour first
    std::optional<QString> endPill{};       // set: a capsule at the line's end
    DvPillTone endPillTone = DvPillTone::muted;
    bool codeTitle = false;                 // the title is a record number, in the code face, semi-bold
};

// A card of lines, `lines` redrawn by setLines.
class LinesList : public QFrame {
    Q_OBJECT
public:
    explicit LinesList(QWidget* parent = nullptr);
    void setLines(const QList<TabLine>& lines);
    // One centred line in place of the lines (a failure, the empty text).
    void setMessage(const QString& text);
    // A spinning ring in place of the lines while they load.
    void setLoading();
    QList<QLabel*> titles() const;
    QList<QLabel*> trailings() const;
    QLabel* message() const;

private:
    void clear();

    QVBoxLayout* column_;
};

// A card of lines over a live query: a ring while loading, the failure
// (failureText), or the empty message. Rebuilt on every change.
class LinesCard final : public LinesList {
    Q_OBJECT
public:
    LinesCard(LiveQueryBase& query, QString emptyMessage, std::function<QList<TabLine>()> lines, QWidget* parent = nullptr);
    // Draws the lines again (after the owner's own filter changed).
    void rebuild();

private:

    LiveQueryBase& query_;
    QString empty_;
    std::function<QList<TabLine>()> lines_;
};

}  // namespace dv
