#pragma once

#include <QLayout>
#include <QList>

namespace dv {

// A record's header: what leads it (the back button, an avatar), its names (the
// title with its marks over the line under them) and its actions. The actions
// stand at the row's end while the names keep their least beside them; short of
// that they move under the names to a row of their own at its end, wrapping
// there, so a name or a figure under it is never squeezed by the buttons.
class DetailHeaderLayout final : public QLayout {
public:
    DetailHeaderLayout();
    ~DetailHeaderLayout() override;

    void addLead(QWidget* widget);
    void setNames(QLayout* names);
    void addAction(QWidget* widget);
    // Whether the actions stand beside the names at `width`.
    bool actionsBeside(int width) const;

    void addItem(QLayoutItem* item) override;  // an action
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    int place(const QRect& rect, bool apply) const;
    QList<QLayoutItem*> shown(const QList<QLayoutItem*>& items) const;
    int rowWidth(const QList<QLayoutItem*>& items) const;
    int rowHeight(const QList<QLayoutItem*>& items) const;
    int namesHeight(int width) const;

    QList<QLayoutItem*> leads_;
    QLayoutItem* names_ = nullptr;
    QList<QLayoutItem*> actions_;
};

}  // namespace dv
