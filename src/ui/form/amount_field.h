#pragma once

#include <QWidget>

class QLineEdit;

namespace dv {

// An amount typed in the office's currency: a line for the digits with
// "ر.س" after it in both languages, and room for a small action at its end.
// The digits run left to right in either interface.
class AmountField final : public QWidget {
    Q_OBJECT
public:
    explicit AmountField(QWidget* parent = nullptr);

    QLineEdit* edit() const { return edit_; }
    QString text() const;
    void setText(const QString& text);
    // A compact action after the suffix (the VAT field's "15%").
    void addTrailing(QWidget* widget);

private:
    QLineEdit* edit_;
};

}  // namespace dv
