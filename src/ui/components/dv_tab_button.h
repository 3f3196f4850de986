#pragma once

#include <QAbstractButton>
#include <optional>

namespace dv {

struct DvTab {
    QString label;
    std::optional<QString> count;  // shown as a badge after the label when present
};

// One tab of DvTabs: label, optional count badge and a 2-wide underline.
class DvTabButton final : public QAbstractButton {
    Q_OBJECT
public:
    DvTabButton(DvTab tab, QWidget* parent = nullptr);

    const DvTab& tab() const { return tab_; }
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    DvTab tab_;
    bool selected_ = false;
};

}  // namespace dv
