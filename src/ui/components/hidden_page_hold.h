#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace dv {

class LiveQueryBase;

// Holds a page's live queries while the page is not shown (LiveQueryBase::hold):
// a commit or a new date only marks them stale, and they run once as the page
// shows again. Lives as a child of the page; held from the start when the page
// is not visible yet.
class HiddenPageHold final : public QObject {
    Q_OBJECT
public:
    explicit HiddenPageHold(QWidget* page, QList<LiveQueryBase*> queries = {});
    ~HiddenPageHold() override;

    // A query made later (a window moved to another place) joins the hold as it stands.
    void add(LiveQueryBase* query);
    bool holding() const { return holding_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setHolding(bool on);

    QList<QPointer<LiveQueryBase>> queries_;
    bool holding_ = false;
};

}  // namespace dv
