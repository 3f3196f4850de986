#pragma once

#include <QFrame>

class QLabel;
class QBoxLayout;

namespace dv {

// The frame of every settings card: title, subtitle under it, an optional
// control at the end of the title row, and an optional body 12 px below.
class SettingsCard : public QFrame {
    Q_OBJECT
public:
    SettingsCard(const QString& title, const QString& subtitle, QWidget* trailing = nullptr, QWidget* body = nullptr,
                 QWidget* parent = nullptr);

    void setTrailing(QWidget* trailing);  // replaces (and deletes) the earlier one
    void setBody(QWidget* body);
    // Hides or shows the body with the space above it.
    void setBodyVisible(bool visible);
    QWidget* trailing() const { return trailing_; }
    QWidget* body() const { return body_; }
    QLabel* titleLabel() const { return title_; }

private:
    QLabel* title_;
    QBoxLayout* titleRow_;
    QBoxLayout* column_;
    QWidget* trailing_ = nullptr;
    QWidget* body_ = nullptr;
    QWidget* gap_ = nullptr;
};

// A labelled control in a card body. Above a text scale of 1.05 the label
// stands over the control, which then scrolls sideways when it does not fit;
// otherwise both share a line. It lays itself out again when the scale changes.
class SettingRow final : public QWidget {
    Q_OBJECT
public:
    SettingRow(const QString& label, QWidget* control, QWidget* parent = nullptr);

    bool stacked() const { return stacked_; }
    QLabel* label() const { return label_; }
    QWidget* control() const { return control_; }

private:
    void relayout();

    QLabel* label_;
    QWidget* control_;
    bool stacked_ = false;
    bool laidOut_ = false;
};

}  // namespace dv
