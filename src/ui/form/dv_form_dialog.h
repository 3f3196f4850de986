#pragma once

#include "core/async/continue_on.h"
#include "core/domain/result.h"

#include <QDialog>
#include <QFuture>
#include <QHash>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace dv {

// The one add/edit dialog: fields with an error line under each, a line under
// the form for other failures, Cancel and a confirm button. Confirm checks the
// fields, then runs the screen's call once (the button is off while it runs);
// a failure keeps the dialog open with what was typed, and only an Ok closes
// it. Escape and Cancel write nothing:
//   auto* d = new DvFormDialog(bi("مستأجر جديد", "New tenant"), this);
//   d->addField("fullNameAr", bi("الاسم", "Name"), nameEdit);
//   d->onSubmit<QString>([=] { return repo.createTenant(draft()); }, [=](const QString& id) { ... });
class DvFormDialog : public QDialog {
    Q_OBJECT
public:
    explicit DvFormDialog(const QString& title, QWidget* parent = nullptr);

    // A field under its label; `key` is the field's name in a ValidationFailure.
    void addField(const QString& key, const QString& label, QWidget* editor);
    // Fields side by side on one line, sharing its width by their stretch.
    struct Field {
        QString key;
        QString label;
        QWidget* editor = nullptr;
        int stretch = 1;
    };
    void addFieldRow(const QList<Field>& fields);
    // A row without a caption or error line (a switch that carries its own label).
    void addRow(QWidget* row);
    // How a failed call shows: field keys under their fields (the default), the
    // failure (message and code) under the form whatever its fields, or nothing
    // (the dialog only takes input again). Checks before the call always show
    // under their fields.
    enum class FailureDisplay { Fields, UnderForm, Silent };
    void setFailureDisplay(FailureDisplay display) { failureDisplay_ = display; }
    // Checks before any call: the field's error key ("requiredField"), or none.
    void setCheck(const QString& key, std::function<std::optional<QString>()> check);
    // A screen's own text for an error key ("mustBePositive") or a conflict's
    // message key ("tenantHasHistory"), shown with the failure's code beside it;
    // without one the failure's own message (failureText) shows.
    // A conflict's detail goes where the text has "%1", else after it in parentheses.
    void setErrorText(const QString& key, const QString& ar, const QString& en);
    // Shows or hides a field with its label and error line (a form that changes with a kind).
    void setFieldVisible(const QString& key, bool visible);
    void setFieldLabel(const QString& key, const QString& label);

    template <typename T>
    void onSubmit(std::function<QFuture<Result<T>>()> call, std::function<void(const T&)> onOk = {}) {
        submit_ = [this, call = std::move(call), onOk = std::move(onOk)](std::function<void(std::optional<AppFailure>)> done) {
            continueOn(call(), this, [done, onOk](const Result<T>& r) {
                if (r.isErr()) return done(r.failure());
                if (onOk) onOk(r.value());
                done(std::nullopt);
            });
        };
    }

    // For a dialog that acts on an existing record: once the call returns it
    // closes whatever the outcome and hands a failure to `report` (a snack bar
    // with its code) instead of keeping the form open.
    void setClosesOnFailure(std::function<void(const AppFailure&)> report) { closeOnFailure_ = std::move(report); }

    QLabel* fieldError(const QString& key) const { return fieldErrors_.value(key); }
    QLabel* formError() const { return formError_; }
    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* cancelButton() const { return cancel_; }
    bool isRunning() const { return running_; }

    // Field keys under their fields; everything else (and keys of no field) under the form.
    void showFailure(const AppFailure& failure);
    void clearErrors();
    // A screen's own answer to a failed call (a snack bar, a text under one
    // field); returning false leaves it to showFailure. Checks are not routed here.
    void setFailureHandler(std::function<bool(const AppFailure&)> handler) { failureHandler_ = std::move(handler); }
    void showFieldError(const QString& key, const QString& text);

public slots:
    void reject() override;  // not while the call runs: its write cannot be taken back

private:
    QVBoxLayout* fieldBox(const QString& key, const QString& label, QWidget* editor);
    void confirm();
    QString errorText(const QString& key, const QString& fallback) const;

    QVBoxLayout* fields_;
    QLabel* formError_;
    QPushButton* confirm_;
    QPushButton* cancel_;
    QHash<QString, QLabel*> fieldErrors_;
    QHash<QString, QWidget*> editors_;
    QHash<QString, QLabel*> captions_;
    QList<QPair<QString, std::function<std::optional<QString>()>>> checks_;
    QHash<QString, QPair<QString, QString>> texts_;
    std::function<void(std::function<void(std::optional<AppFailure>)>)> submit_;
    std::function<void(const AppFailure&)> closeOnFailure_;
    std::function<bool(const AppFailure&)> failureHandler_;
    bool running_ = false;
    FailureDisplay failureDisplay_ = FailureDisplay::Fields;
    bool finished_ = false;  // the call succeeded, or failed and closed the dialog
};

}  // namespace dv
