#pragma once

#include <QFrame>

namespace dv {

class SnackBars;
class SystemOpener;

// A file the user is to drag into the chat by hand: its name, copy the path,
// show it in the file manager, and the note that links carry no files.
class AttachmentRow final : public QFrame {
    Q_OBJECT
public:
    AttachmentRow(const QString& path, SystemOpener& opener, SnackBars& snackBars, QWidget* parent = nullptr);
};

}  // namespace dv
