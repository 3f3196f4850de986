// At rest: what a fresh office writes is private to its user, and the key
// appears in no file, temporary file, argument or environment variable.
#include "core/domain/money.h"
#include "features/attachments/data/attachments_repository.h"
#include "features/backup/application/backup_service.h"
#include "reliability/support/office_under_test.h"
#include "reliability/support/reliability_ops.h"
#include "support/test_env.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace dv::reliability {
namespace {

int modeOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return static_cast<int>(st.st_mode & 0777);
}

// The key as the bytes it could be written in: its text, the 32 bytes it
// stands for, their hex and base64 forms, and the texts in UTF-16.
std::vector<std::pair<QString, QByteArray>> encodingsOf(const QString& keyText) {
    const QByteArray text = keyText.toLatin1();
    const QByteArray raw = QByteArray::fromBase64(text, QByteArray::Base64UrlEncoding);
    const auto utf16 = [](const QByteArray& latin, bool bigEndian) {
        QByteArray out;
        for (char c : latin) {
            if (bigEndian) out.append('\0');
            out.append(c);
            if (!bigEndian) out.append('\0');
        }
        return out;
    };
    const QByteArray hex = raw.toHex();
    std::vector<std::pair<QString, QByteArray>> all = {
        {QStringLiteral("text"), text},
        {QStringLiteral("text without padding"), raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)},
        {QStringLiteral("raw bytes"), raw},
        {QStringLiteral("hex"), hex},
        {QStringLiteral("HEX"), hex.toUpper()},
        {QStringLiteral("base64"), raw.toBase64()},
        {QStringLiteral("UTF-16LE text"), utf16(text, false)},
        {QStringLiteral("UTF-16BE text"), utf16(text, true)},
        {QStringLiteral("UTF-16LE hex"), utf16(hex, false)},
    };
    // A part long enough to be the key's and no chance match.
    all.push_back({QStringLiteral("half of the raw bytes"), raw.left(16)});
    all.push_back({QStringLiteral("half of the text"), text.mid(4, 24)});
    return all;
}

// Where one of the encodings occurs in the file, "" when none does.
QString keyIn(const QString& path, const std::vector<std::pair<QString, QByteArray>>& encodings) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    for (const auto& [name, needle] : encodings)
        if (bytes.contains(needle)) return name;
    return {};
}

TEST(AtRest, FilesArePrivateAndNoneHoldsTheKey) {
    const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
    const QString root = test::tempDir(QStringLiteral("at-rest"));
    prepareOffice(root, Op::RecordPayment);
    {
        OfficeUnderTest office(root);
        ASSERT_EQ(office.openNormally(), QString());
        std::mt19937 random(1);
        for (Op op : {Op::RecordPayment, Op::Activate, Op::Attachment, Op::Backup}) {
            ASSERT_EQ(runOperation(office, op, random), QString()) << opName(op).toStdString();
        }
        const auto archives = office.backups().listBackups();
        ASSERT_FALSE(archives.empty());
        ASSERT_TRUE(await(office.backups().restoreBackup(OfficeUnderTest::passphrase(), archives.front().path)).isOk());
        office.close();
        ASSERT_EQ(office.openNormally(), QString());  // takes the staged restore
        ASSERT_EQ(runOperation(office, Op::Attachment, random), QString());

        // Folders 0700, files 0600: the database and its side files, archives, blobs.
        int files = 0;
        for (const QString& top : {QFileInfo(office.dataFile()).absolutePath(), office.backupsDir(),
                                   office.folders().applicationSupport() + QStringLiteral("/attachments")}) {
            EXPECT_EQ(modeOf(top), 0700) << top.toStdString();
            QDirIterator it(top, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                EXPECT_EQ(modeOf(path), it.fileInfo().isDir() ? 0700 : 0600) << path.toStdString();
                files += it.fileInfo().isFile();
            }
        }
        EXPECT_GE(files, 5);

        const auto encodings = encodingsOf(office.keyText());
        // The data folder, the office's temporary folder and the system's
        // (files made since the test began), with the database still open.
        QStringList searched;
        QDirIterator all(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (all.hasNext()) {
            const QString path = all.next();
            if (!path.startsWith(office.harnessDir() + QLatin1Char('/'))) searched << path;  // the keyring's stand-in
        }
        QDirIterator tmp(QDir::tempPath(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (tmp.hasNext()) {
            const QString path = tmp.next();
            if (tmp.fileInfo().lastModified() >= started && tmp.fileInfo().isReadable() && !path.startsWith(root)) searched << path;
        }
        EXPECT_GE(searched.size(), files);
        for (const QString& path : searched) EXPECT_EQ(keyIn(path, encodings), QString()) << path.toStdString();

        // The process's own arguments and environment.
        EXPECT_EQ(keyIn(QStringLiteral("/proc/self/cmdline"), encodings), QString());
        EXPECT_EQ(keyIn(QStringLiteral("/proc/self/environ"), encodings), QString());
    }
}

}  // namespace
}  // namespace dv::reliability
