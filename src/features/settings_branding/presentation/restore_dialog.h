#pragma once

#include "features/backup/domain/backup_info.h"

#include <QDialog>

#include <functional>
#include <vector>

class QListWidget;

namespace dv {

// "Restore backup": the newest 12 archives; choosing one closes the dialog with it.
class RestoreDialog final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kShown = 12;

    RestoreDialog(std::vector<BackupInfo> archives, QWidget* parent);
    // Opens it window-modal; `chosen` runs, in `context`'s lifetime, only when a line was chosen.
    static RestoreDialog* ask(QWidget* context, std::vector<BackupInfo> archives,
                              std::function<void(const BackupInfo&)> chosen);

    QListWidget* list() const { return list_; }
    void choose(int row);

private:
    std::vector<BackupInfo> archives_;
    QListWidget* list_;
    int chosen_ = -1;
};

}  // namespace dv
