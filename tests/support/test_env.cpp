#include "support/test_env.h"

#include <QDir>
#include <QUuid>

namespace dv::test {

QString tempDir(const QString& name) {
    const QString path = QDir::home().filePath(
        QStringLiteral("tmp/%1-%2").arg(name, QUuid::createUuid().toString(QUuid::Id128)));
    QDir().mkpath(path);
    return path;
}

QString sourceDir() { return qEnvironmentVariable("DALVOR_SOURCE_DIR", QStringLiteral(".")); }

}  // namespace dv::test
