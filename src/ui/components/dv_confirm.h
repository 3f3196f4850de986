#pragma once

#include <QString>

#include <functional>

class QMessageBox;
class QPushButton;
class QWidget;

namespace dv {

// What a question's yes does. A step that cannot be undone (a delete, a
// cancellation, replacing the data) is Destructive: its yes is filled in the
// danger colour and Cancel keeps the focus and Enter, so a stray key press
// never runs it; any other yes is filled in the primary colour and is the default.
enum class ConfirmYes { Plain, Destructive };

// Gives a question's two buttons the look and the default their kind asks for
// (the style's "danger" or "filled"), once they are in their dialog.
void setConfirmButtons(QPushButton* cancel, QPushButton* yes, ConfirmYes kind);

// A question's text, and the line under it when not empty, read in the
// interface's direction whatever name leads them; spoken without the mark.
void setQuestionText(QMessageBox* box, const QString& text, const QString& informative = {});

// A yes/no question over `parent` with Cancel and a filled yes button; only
// yes runs `onYes`, in the context of `parent`. Window-modal, without a nested
// event loop: the router may delete the page while the question is open. The
// box deletes itself. A yes that names a cancellation gives its no another
// word (`noLabel`, "Back"), so the two buttons never read alike.
QMessageBox* askToConfirm(QWidget* parent, const QString& title, const QString& text, const QString& yesLabel,
                          ConfirmYes kind, std::function<void()> onYes, const QString& noLabel = {});

// The no of a question whose yes is a cancellation: "رجوع" / "Back".
QString backLabel();

}  // namespace dv
