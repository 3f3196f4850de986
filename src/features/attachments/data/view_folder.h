#pragma once

#include <QObject>
#include <QString>
#include <QTemporaryDir>

namespace dv {

// The one folder of the run where decrypted copies may exist: a new private
// (0700) "dalvor_view…" folder in the temporary folder, removed with everything
// in it when the application quits or this object goes. Folders of that name
// left by an earlier run that ended abruptly are removed when it is made.
class AttachmentViewFolder final : public QObject {
    Q_OBJECT
public:
    explicit AttachmentViewFolder(const QString& temporaryRoot, QObject* parent = nullptr);
    ~AttachmentViewFolder() override;

    bool isValid() const { return dir_.isValid() && !removed_; }
    QString path() const { return dir_.path(); }
    // Removes the folder now (at quit); later copies fail.
    void remove();

    // Removes every "dalvor_view*" folder directly under `temporaryRoot`; gives how many.
    static int purgeStale(const QString& temporaryRoot);

private:
    QTemporaryDir dir_;
    bool removed_ = false;
};

}  // namespace dv
