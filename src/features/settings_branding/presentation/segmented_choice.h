#pragma once

#include <QWidget>

#include <functional>

class QPushButton;

namespace dv {

// A row of joined buttons of which one is chosen; the chosen one is filled,
// without a check mark.
class SegmentedChoice final : public QWidget {
    Q_OBJECT
public:
    SegmentedChoice(const QStringList& labels, int selected, std::function<void(int)> onChoice,
                    QWidget* parent = nullptr);
    int selected() const { return selected_; }
    void setSelected(int index);

private:
    QList<QPushButton*> buttons_;
    int selected_;
};

}  // namespace dv
