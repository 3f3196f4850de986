#pragma once

#include <functional>

#include <QDate>
#include <QDialog>
#include <QWidget>

#include <optional>

class QCalendarWidget;
class QLabel;
class QLineEdit;
class QPushButton;

namespace dv {

// Picks a date on a Gregorian month calendar or from a typed Umm al-Qura date.
// The calendar and the Hijri text follow each other; text that is not a
// convertible Hijri date marks the field in error and keeps the last selection.
class DualDateDialog final : public QDialog {
    Q_OBJECT
public:
    explicit DualDateDialog(QDate initial, QWidget* parent = nullptr);

    QDate selectedDate() const { return selected_; }
    bool hijriInError() const { return hijriError_; }
    QLineEdit* hijriField() const { return hijri_; }
    QCalendarWidget* calendar() const { return calendar_; }
    QLabel* preview() const { return preview_; }
    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    void onGregorianChanged(QDate day);
    void onHijriChanged(const QString& text);
    void select(QDate date);
    void setHijriError(bool error);

    QDate selected_;
    bool hijriError_ = false;
    bool settingText_ = false;
    bool settingCalendar_ = false;
    QCalendarWidget* calendar_;
    QLineEdit* hijri_;
    QLabel* preview_;
    QPushButton* cancel_;
    QPushButton* confirm_;
};

// Opens the dialog window-modal and returns at once; `onConfirmed` gets the
// confirmed date (never called when the dialog is closed any other way, or
// when `parent` is gone).
void showDualDatePicker(QWidget* parent, QDate initial, std::function<void(QDate)> onConfirmed);

// The date input of the forms: a read-only field showing its date in both
// calendars (always in the Arabic form). A click, Enter or Space opens the
// picker; a confirmed date becomes the value and is announced by changed().
class DvDualDateField final : public QWidget {
    Q_OBJECT
public:
    DvDualDateField(const QString& label, QDate value, QWidget* parent = nullptr);

    QString label() const { return label_; }
    void setLabel(const QString& label) {
        label_ = label;
        update();
    }
    QDate value() const { return value_; }
    void setValue(QDate value);
    // The shown text, formatDualDate of the value.
    QString text() const;
    // Opens the picker as a click does.
    void openPicker();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void changed(QDate date);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    QString label_;
    QDate value_;
    bool hovered_ = false;
};

}  // namespace dv
