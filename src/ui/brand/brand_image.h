#pragma once

#include <QWidget>

namespace dv {

// A brand picture that follows the theme: the light file, or the dark one in a
// dark theme. Shared by DalvorLogo and DalvorMark.
class BrandImage : public QWidget {
    Q_OBJECT
public:
    QString currentFile() const;

protected:
    BrandImage(QString lightFile, QString darkFile, QWidget* parent);
    QPixmap currentPixmap() const;

private:
    QString light_;
    QString dark_;
};

}  // namespace dv
