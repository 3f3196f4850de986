#pragma once

#include "ui/components/dv_tab_button.h"

#include <QList>
#include <QScrollArea>

class QHBoxLayout;

namespace dv {

// A tab's count badge over a live list: none while the list loads or when it is empty.
template <typename Query>
std::optional<QString> liveCountBadge(const Query& query) {
    if (!query.value() || query.value()->empty()) return std::nullopt;
    return QString::number(query.value()->size());
}

// A strip of tabs over a 1-wide border; scrolls sideways when it does not fit.
// It never changes the selection itself: the owner keeps the index, listens to
// tabClicked and calls setSelected.
class DvTabs final : public QScrollArea {
    Q_OBJECT
public:
    DvTabs(const QList<DvTab>& tabs, int selected, QWidget* parent = nullptr);

    void setTabs(const QList<DvTab>& tabs);
    void setSelected(int index);
    int selected() const { return selected_; }
    int count() const { return buttons_.size(); }
    DvTabButton* button(int index) const { return buttons_.value(index); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void tabClicked(int index);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void syncHeight();
    QHBoxLayout* row_;
    QList<DvTabButton*> buttons_;
    int selected_ = -1;
};

}  // namespace dv
