#include "app/bootstrap.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>

namespace dv {

int runApplication(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dalvor"));
    QApplication::setOrganizationName(QStringLiteral("Dalvor"));
    QApplication::setLayoutDirection(Qt::RightToLeft);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Dalvor"));
    window.setMinimumSize(1100, 700);
    window.resize(1280, 800);
    window.setCentralWidget(new QLabel(QStringLiteral("Dalvor"), &window));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    return QApplication::exec();
}

}  // namespace dv
