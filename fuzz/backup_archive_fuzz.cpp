// The backup archive reader: a file of any bytes is refused cleanly. The
// first byte picks what is read: 0 the whole archive with its passphrase
// (slow: the key derivation), else the ZIP inside and its manifest, as a
// restore reads them after the archive opened.
#include "core/archive/zip_memory.h"
#include "features/backup/data/backup_archive.h"
#include "features/backup/data/backup_error.h"
#include "fuzz_input.h"

#include <QJsonDocument>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const QByteArray file = dv::fuzz::bytes(data + 1, size - 1);
    if (data[0] == 0) {
        try {
            dv::backup_archive::open(file, QStringLiteral("fuzz passphrase"));
        } catch (const dv::BackupError&) {
        }
        return 0;
    }
    try {
        const dv::ZipMemoryReader zip(file);
        for (const QString& name : zip.names()) {
            try {
                const QByteArray entry = zip.read(name, 1 << 20);
                if (name == QLatin1String("manifest.json")) QJsonDocument::fromJson(entry);
            } catch (const dv::ZipMemoryReader::TooLarge&) {
            } catch (const std::runtime_error&) {
            }
        }
        zip.contains(QStringLiteral("db.sqlite"));
    } catch (const std::runtime_error&) {
    }
    return 0;
}
