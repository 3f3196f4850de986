#include "core/archive/zip_memory.h"
#include "core/archive/zip_stream.h"
#include "features/backup/data/backup_archive.h"
#include "features/backup/data/backup_error.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>

namespace dv::test {
namespace {

using Entries = QList<std::pair<QString, QByteArray>>;
const QString kPassphrase = QStringLiteral("chunks 4411 سر");
constexpr qint64 kNoCap = std::numeric_limits<qint64>::max();

// Half text that deflates, half bytes that do not.
QByteArray mixed(qint64 size) {
    QByteArray out(size, '\0');
    quint32 x = 2463534242u;
    for (qint64 i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out[i] = i % 2 ? char(x) : char('a' + i % 7);
    }
    return out;
}

const Entries kEntries = {{QStringLiteral("manifest.json"), QByteArray("{\"format\":2}")},
                          {QStringLiteral("empty"), QByteArray()},
                          {QStringLiteral("attachments/صورة"), mixed(300 * 1024)},
                          {QStringLiteral("one"), QByteArray("x")}};

// The archive as a backup writes it, with the chunk length of the case.
QByteArray chunkedArchive(const Entries& entries, int chunkBytes) {
    QByteArray file;
    backup_archive::ArchiveWriter archive(kPassphrase, [&file](const char* d, qint64 n) { file.append(d, n); }, chunkBytes);
    ZipStreamWriter zip([&archive](const char* d, qint64 n) { archive.write(d, n); });
    for (const auto& [name, data] : entries) {
        zip.beginEntry(name);
        for (qint64 at = 0; at < data.size(); at += 777) zip.write(data.constData() + at, std::min<qint64>(777, data.size() - at));
        zip.endEntry();
    }
    zip.finish();
    archive.finish();
    return file;
}

Entries readStreamed(const QByteArray& file, const QString& passphrase = kPassphrase, qint64 cap = kNoCap) {
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    backup_archive::ArchiveReader archive(buffer, passphrase);
    ZipStreamReader zip(archive);
    Entries out;
    for (QString name; zip.next(&name);) out.append({name, zip.readAll(cap)});
    return out;
}

// The detail of the failure, or "ok".
// A ZIP held in memory, read as a restore reads an archive.
struct MemorySource : ByteSource {
    explicit MemorySource(QByteArray bytes) : b(std::move(bytes)) {}
    QByteArray b;
    qint64 at = 0;
    qint64 read(char* d, qint64 max) override {
        const qint64 n = std::min<qint64>(max, b.size() - at);
        std::copy_n(b.constData() + at, n, d);
        at += n;
        return n;
    }
};

QString outcome(const std::function<void()>& step) {
    try {
        step();
    } catch (const BackupError& e) {
        return e.detail();
    } catch (const ZipStreamReader::TooLarge&) {
        return QStringLiteral("too large");
    } catch (const std::exception& e) {
        return QStringLiteral("error: ") + QString::fromUtf8(e.what());
    }
    return QStringLiteral("ok");
}

TEST(BackupArchive, EntriesComeBackThroughChunksOfAnyLength) {
    for (const int chunk : {1, 16, 1000, backup_archive::kChunkBytes}) {
        SCOPED_TRACE(chunk);
        const QByteArray file = chunkedArchive(kEntries, chunk);
        EXPECT_EQ(file.at(4), char(backup_archive::kVersion));
        EXPECT_EQ(readStreamed(file), kEntries);
        // A ZIP any reader takes: the library's own, through the directory.
        const ZipMemoryReader zip(backup_archive::open(file, kPassphrase));
        EXPECT_EQ(zip.names(), QList<QString>({kEntries[0].first, kEntries[1].first, kEntries[2].first, kEntries[3].first}));
        EXPECT_EQ(zip.read(kEntries[2].first, kNoCap), kEntries[2].second);
    }
    // The last chunk is sealed as last even when it is full, and an empty
    // stream still has one (empty) chunk to say where it ends.
    for (const QByteArray& plain : {QByteArray("PK\x03\x04" "abcd"), QByteArray()}) {
        QByteArray file;
        backup_archive::ArchiveWriter archive(kPassphrase, [&file](const char* d, qint64 n) { file.append(d, n); }, 8);
        archive.write(plain.constData(), plain.size());
        archive.finish();
        EXPECT_EQ(file.size(), backup_archive::kChunkedHeaderBytes + plain.size() + backup_archive::kTagBytes);
        EXPECT_EQ(backup_archive::open(file, kPassphrase), plain);
    }
}

TEST(BackupArchive, FirstFormatArchivesStillStream) {
    const QByteArray file = backup_archive::seal(zipInMemory(kEntries), kPassphrase);
    EXPECT_EQ(file.at(4), char(1));
    EXPECT_EQ(readStreamed(file), kEntries);
    EXPECT_EQ(outcome([&] { readStreamed(file, QStringLiteral("wrong")); }), backup_details::kWrongPassphrase);
    QByteArray changed = file;
    changed[changed.size() - 1] = char(changed.at(changed.size() - 1) ^ 1);
    EXPECT_EQ(outcome([&] { readStreamed(changed); }), backup_details::kDamagedArchive);
}

// Each chunk is bound to its place and to being last or not: moved, cut off,
// repeated or added chunks fail, and a cut exactly at a chunk's end too.
TEST(BackupArchive, MovedCutOrAddedChunksFail) {
    constexpr int kChunk = 64;
    constexpr int kSealed = kChunk + backup_archive::kTagBytes;
    constexpr int kHead = backup_archive::kChunkedHeaderBytes;
    const QByteArray good = chunkedArchive(kEntries, kChunk);
    const auto chunkAt = [&](int i) { return good.mid(kHead + i * kSealed, kSealed); };
    const int chunks = int((good.size() - kHead + kSealed - 1) / kSealed);
    ASSERT_GT(chunks, 10);
    QByteArray swapped = good;
    swapped.replace(kHead + 2 * kSealed, kSealed, chunkAt(3)).replace(kHead + 3 * kSealed, kSealed, chunkAt(2));
    QByteArray flipped = good;
    flipped[kHead + 5 * kSealed + 3] = char(flipped.at(kHead + 5 * kSealed + 3) ^ 0x20);
    QByteArray longerChunks = good;
    longerChunks[kHead - 4] = char(kChunk + 1);
    QByteArray newer = good;
    newer[4] = char(backup_archive::kVersion + 1);
    struct Case {
        const char* name;
        QByteArray file;
        QString passphrase;
        QString detail;
    };
    const std::vector<Case> cases = {
        {"intact", good, kPassphrase, QStringLiteral("ok")},
        {"wrong passphrase", good, QStringLiteral("other"), backup_details::kWrongPassphrase},
        {"newer version", newer, kPassphrase, backup_details::kNewerArchive},
        {"header only", good.left(kHead), kPassphrase, backup_details::kNotAnArchive},
        {"last chunk cut off", good.left(kHead + (chunks - 1) * kSealed), kPassphrase, backup_details::kDamagedArchive},
        {"cut inside a chunk", good.left(good.size() - 100), kPassphrase, backup_details::kDamagedArchive},
        {"two chunks swapped", swapped, kPassphrase, backup_details::kDamagedArchive},
        {"a chunk repeated", good.left(kHead + 5 * kSealed) + chunkAt(4) + good.mid(kHead + 5 * kSealed), kPassphrase,
         backup_details::kDamagedArchive},
        {"a chunk added at the end", good + chunkAt(1), kPassphrase, backup_details::kDamagedArchive},
        {"one bit changed", flipped, kPassphrase, backup_details::kDamagedArchive},
        {"chunk length changed", longerChunks, kPassphrase, backup_details::kDamagedArchive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcome([&] { readStreamed(c.file, c.passphrase); }), c.detail);
    }
}

// Every entry's data is checked: its checksum, its size, the directory after
// it, and a limit on how far an entry may inflate.
TEST(BackupArchive, DamagedOrOversizedZipEntriesAreRefused) {
    QByteArray zip;
    ZipStreamWriter writer([&zip](const char* d, qint64 n) { zip.append(d, n); });
    writer.beginEntry(QStringLiteral("big"));
    writer.write(QByteArray(100000, 'a'));
    writer.endEntry();
    writer.finish();
    const auto readPlain = [](const QByteArray& bytes, qint64 cap) {
        MemorySource source(bytes);
        ZipStreamReader reader(source);
        for (QString name; reader.next(&name);) reader.readAll(cap);
    };
    const qsizetype descriptor = zip.indexOf(QByteArray("PK\x07\x08", 4));
    ASSERT_GT(descriptor, 0);
    QByteArray badCrc = zip;
    badCrc[descriptor + 4] = char(badCrc.at(descriptor + 4) ^ 1);
    QByteArray renamed = zip;
    renamed[renamed.lastIndexOf(QByteArray("big")) + 1] = 'o';  // the directory names another entry
    EXPECT_EQ(outcome([&] { readPlain(zip, 100000); }), QStringLiteral("ok"));
    EXPECT_EQ(outcome([&] { readPlain(zip, 99999); }), QStringLiteral("too large"));
    EXPECT_EQ(outcome([&] { readPlain(badCrc, kNoCap); }), QStringLiteral("error: zip: an entry does not match its checksum or size"));
    EXPECT_EQ(outcome([&] { readPlain(renamed, kNoCap); }), QStringLiteral("error: zip: the directory names other entries"));
    EXPECT_EQ(outcome([&] { readPlain(zip + "x", kNoCap); }), QStringLiteral("error: zip: bytes after the directory end"));
}

}  // namespace
}  // namespace dv::test

namespace dv::test {
namespace {

// An entry inflating far past its stored bytes (a bomb: zeros deflate a
// thousandfold) is refused once it outgrows its limit, after little more than
// the slack, however large it would become; an entry that does not deflate,
// as a blob does not, reads whole under the tightest limit; and an entry that
// inflates past the size its own header gives is refused at once.
TEST(BackupArchive, AnEntryInflatingPastItsLimitIsRefusedAtOnce) {
    QByteArray noise(3 << 20, Qt::Uninitialized);
    quint32 x = 2463534242u;
    for (char& c : noise) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x);
    }
    QByteArray zip;
    ZipStreamWriter writer([&zip](const char* d, qint64 n) { zip.append(d, n); });
    writer.beginEntry(QStringLiteral("bomb"));
    const QByteArray zeros(1 << 20, '\0');
    for (int i = 0; i < 256; ++i) writer.write(zeros);  // 256 MiB
    writer.endEntry();
    writer.beginEntry(QStringLiteral("blob"));
    writer.write(noise);
    writer.endEntry();
    writer.finish();
    ASSERT_LT(zip.size(), 8 << 20);  // 259 MiB in a few MB

    const qint64 slack = 1 << 20;
    MemorySource source(zip);
    ZipStreamReader reader(source);
    QString name;
    ASSERT_TRUE(reader.next(&name));
    reader.limitGrowth(2, slack);
    QByteArray piece(1 << 20, '\0');
    qint64 given = 0;
    const auto readOn = [&] {
        for (qint64 n; (n = reader.read(piece.data(), piece.size(), kNoCap)) > 0;) given += n;
    };
    EXPECT_THROW(readOn(), ZipStreamReader::Damaged);
    EXPECT_LT(given, slack + (1 << 20)) << "refused at once, not after inflating the rest";

    MemorySource again(zip);
    ZipStreamReader whole(again);
    ASSERT_TRUE(whole.next(&name));
    EXPECT_EQ(whole.skip(kNoCap), qint64(256) << 20) << "the same entry reads without the limit";
    ASSERT_TRUE(whole.next(&name));
    whole.limitGrowth(1, 0);
    EXPECT_EQ(whole.readAll(kNoCap), noise);
    EXPECT_FALSE(whole.next(&name));

    QByteArray declared = zipInMemory({{QStringLiteral("e"), QByteArray(100000, 'a')}});
    ASSERT_EQ(declared.left(4), QByteArray("PK\x03\x04", 4));
    ASSERT_EQ(declared.at(6) & 0x08, 0) << "sizes in the local header";
    declared[22] = char(0xE8);  // 1,000 bytes, little-endian
    declared[23] = char(0x03);
    declared[24] = 0;
    declared[25] = 0;
    EXPECT_EQ(outcome([&] {
                  MemorySource s(declared);
                  ZipStreamReader r(s);
                  for (QString n; r.next(&n);) r.readAll(kNoCap);
              }),
              QStringLiteral("error: zip: an entry inflates past the size its header gives"));
}

// One slack shared by many entries: each may use what the others left, and
// entries past the count are refused before they are read.
TEST(BackupArchive, ManyEntriesShareOneSlackAndAreCounted) {
    QByteArray zip;
    ZipStreamWriter writer([&zip](const char* d, qint64 n) { zip.append(d, n); });
    for (int i = 0; i < 8; ++i) {
        writer.beginEntry(QStringLiteral("e%1").arg(i));
        writer.write(QByteArray(256 << 10, '\0'));  // 256 KiB from a few hundred bytes
        writer.endEntry();
    }
    writer.finish();
    const auto readAll = [&zip](qint64 slack, qsizetype entries) {
        return outcome([&] {
            MemorySource s(zip);
            ZipStreamReader r(s);
            ZipStreamReader::GrowthAllowance shared{2, slack};
            r.limitEntries(entries);
            for (QString n; r.next(&n);) {
                r.limitGrowth(shared);
                r.readAll(kNoCap);
            }
        });
    };
    EXPECT_EQ(readAll(qint64(8) << 20, 8), QStringLiteral("ok"));
    // Each entry alone is within the slack; the eight together are not.
    EXPECT_EQ(readAll(qint64(1) << 20, 8), QStringLiteral("error: zip: an entry inflates far past its stored size"));
    EXPECT_EQ(readAll(qint64(8) << 20, 7), QStringLiteral("error: zip: more entries than an archive holds"));
}

}  // namespace
}  // namespace dv::test
