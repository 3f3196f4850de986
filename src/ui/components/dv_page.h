#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace dv {

// The frame of every section screen: the title row with its actions at the end,
// then the body taking the remaining height.
class DvPage final : public QWidget {
    Q_OBJECT
public:
    DvPage(const QString& title, QWidget* body, const QList<QWidget*>& actions = {}, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }
    QWidget* body() const { return body_; }
    // Replaces the body; the old one is deleted.
    void setBody(QWidget* body);

private:
    QLabel* title_;
    QWidget* body_;
    QVBoxLayout* column_;
};

}  // namespace dv
