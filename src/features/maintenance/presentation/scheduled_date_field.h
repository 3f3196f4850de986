#pragma once

#include <QDate>
#include <QWidget>

#include <optional>

class QPushButton;
class QToolButton;

namespace dv {

class DvDualDateField;

// A ticket's optional scheduled date: without one, an outlined "Scheduled for"
// button that sets today; with one, the dual-date field and a small button
// that removes it again.
class ScheduledDateField final : public QWidget {
    Q_OBJECT
public:
    ScheduledDateField(std::optional<QDate> value, QDate today, QWidget* parent = nullptr);
    std::optional<QDate> value() const { return value_; }
    QPushButton* setButton() const { return set_; }
    QToolButton* removeButton() const { return remove_; }
    DvDualDateField* dateField() const { return field_; }

private:
    void show(std::optional<QDate> value);

    std::optional<QDate> value_;
    QDate today_;
    QPushButton* set_;
    DvDualDateField* field_;
    QToolButton* remove_;
};

}  // namespace dv
