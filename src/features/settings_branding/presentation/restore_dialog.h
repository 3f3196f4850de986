#pragma once

#include "features/backup/domain/backup_info.h"

#include <QDialog>

#include <functional>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace dv {

class FilePicker;

// When an archive was made or data changed: the local short date and the
// hours and minutes, the whole line read in the interface's direction.
QString archiveTimeText(const QDateTime& at);

// "Restore backup": the newest 12 archives of the backups folder, each with its
// date and time, and "Choose a file…" for an archive anywhere else (a USB
// stick on a new computer). Choosing either closes the dialog with a path.
class RestoreDialog final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kShown = 12;

    RestoreDialog(std::vector<BackupInfo> archives, bool canChooseFile, QWidget* parent);
    // Opens it window-modal; `chosen` runs, in `context`'s lifetime, only when
    // an archive was chosen: a line, or a file `picker` gave (none: no button).
    static RestoreDialog* ask(QWidget* context, std::vector<BackupInfo> archives, FilePicker* picker,
                              std::function<void(const QString& path)> chosen);

    QListWidget* list() const { return list_; }
    QLabel* emptyNote() const { return empty_; }
    QPushButton* chooseFileButton() const { return chooseFile_; }
    // The date-and-time line of a row.
    QString whenText(int row) const;
    void choose(int row);
    void chooseFile();

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitLines();
    std::vector<BackupInfo> archives_;
    QListWidget* list_;
    QLabel* empty_;
    QPushButton* chooseFile_;
    int chosen_ = -1;
    bool fileWanted_ = false;
};

}  // namespace dv
