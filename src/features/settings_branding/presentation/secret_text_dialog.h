#pragma once

#include <QDialog>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;

namespace dv {

// A dialog with one hidden text field (320 px, focused at once). The action
// closes it with the text, unchanged, once the text passes `accepts`; else it
// stays open without a message. The field is emptied when the dialog closes,
// so the text lives only in the one answer handed to `done`.
class SecretTextDialog final : public QDialog {
    Q_OBJECT
public:
    SecretTextDialog(const QString& title, const QString& label, const QString& action,
                     std::function<bool(const QString&)> accepts, QWidget* parent);

    // Opens a window-modal dialog (no nested loop); `done` runs once, in
    // `context`'s lifetime, with the text or none.
    static SecretTextDialog* ask(QWidget* context, const QString& title, const QString& label, const QString& action,
                                 std::function<bool(const QString&)> accepts,
                                 std::function<void(std::optional<QString>)> done);

    QLineEdit* field() const { return field_; }
    QPushButton* actionButton() const { return action_; }

private:
    void tryAccept();

    QLineEdit* field_;
    QPushButton* action_;
    std::function<bool(const QString&)> accepts_;
    std::optional<QString> answer_;
};

}  // namespace dv
