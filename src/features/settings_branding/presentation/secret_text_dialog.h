#pragma once

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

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

    // Asks for the text a second time under `label`: the action then refuses
    // two texts that differ, saying so. For a password that locks the office out.
    void askTwice(const QString& label);

    QLineEdit* field() const { return field_; }
    QLineEdit* repeatField() const { return repeat_; }
    // The mismatch message; hidden until the two texts differ at the action.
    QLabel* mismatchLabel() const { return mismatch_; }
    QPushButton* actionButton() const { return action_; }

private:
    void tryAccept();

    QLineEdit* field_;
    QLineEdit* repeat_ = nullptr;
    QLabel* mismatch_ = nullptr;
    QVBoxLayout* fields_ = nullptr;
    QPushButton* action_;
    std::function<bool(const QString&)> accepts_;
    std::optional<QString> answer_;
};

}  // namespace dv
