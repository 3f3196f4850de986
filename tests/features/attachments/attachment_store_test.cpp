/*
 * Checks the encrypted attachment store on real files, and with it the key parsing, the extension
 * rules and the private folder for decrypted copies. Content goes in through put() as plain bytes,
 * or through putBlob() as a blob sealed under another key, and lies under its SHA-256 address in a
 * folder named by the first two letters. It comes back through get() in memory or decryptToTemp()
 * as a file. The tests damage, move or cut blobs on disk between those calls and then look at the
 * error kind and at what is left in the folders.
 */
#include "attachment_test_support.h"

#include "core/db/database_file.h"
#include "features/attachments/domain/attachment_rules.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include <sys/stat.h>

namespace dv {
namespace {

using test::freshDir;
using test::readAll;
using test::pathsUnder;
using Kind = AttachmentStoreError::Kind;

// The mask drops the file type bits, leaving the permissions alone to compare with values such as
// 0600.
int modeOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 0777;
}

// Gives the kind of error that get() throws. If get() succeeds, the failure is recorded and Io is
// returned just to have a value; other exceptions pass through to the test.
Kind failureOf(const AttachmentStore& store, const QString& hex) {
    try {
        store.get(hex);
    } catch (const AttachmentStoreError& e) {
        return e.kind();
    }
    ADD_FAILURE() << "get succeeded";
    return Kind::Io;
}

// Replaces a blob's bytes behind the store's back. A failed ASSERT leaves this helper but not the
// calling test.
void writeRaw(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

TEST(AttachmentMasterKey, AcceptsOnlyStrictBase64UrlOf32Bytes) {
    EXPECT_EQ(test::attachmentKey().size(), 32);
    EXPECT_EQ(test::attachmentKey().at(31), '\x1f');
    // 32 bytes take 43 base64 characters and one "=" of padding; the key is accepted with or
    // without that last character.
    const QString unpadded = test::kAttachmentDbKey.chopped(1);
    EXPECT_TRUE(attachmentMasterKey(unpadded).has_value());
    // Refused are an empty text, one that decodes to 3 bytes ("AAEC"), the "+" of ordinary base64
    // that the URL alphabet replaces, a letter outside ASCII, and further characters after a
    // complete key.
    for (const QString& bad : {QString(), QStringLiteral("AAEC"), QStringLiteral("test-key-app-db-0123456789abcdefghijklmn="),
                               QString(test::kAttachmentDbKey).replace(0, 1, QLatin1Char('+')),
                               QString(test::kAttachmentDbKey).replace(0, 1, QStringLiteral("ع")),
                               test::kAttachmentDbKey + QStringLiteral("AAAA")})
        EXPECT_FALSE(attachmentMasterKey(bad).has_value()) << bad.toStdString();
}

TEST(AttachmentStore, BlobIsNoncePlusTagPlusCiphertextUnderTheAddress) {
    const QString root = freshDir(QStringLiteral("store"));
    const AttachmentStore store(root, test::attachmentKey());
    const QByteArray content = "title deed scan";
    const QString hex = store.put(content);
    EXPECT_EQ(hex, AttachmentStore::sha256Hex(content));
    const QString blob = root + QLatin1Char('/') + hex.left(2) + QLatin1Char('/') + hex;
    EXPECT_EQ(store.fileFor(hex), blob);
    // The 40 extra bytes are a 24-byte nonce and a 16-byte tag, so these 15 bytes of content make
    // a file of 55.
    EXPECT_EQ(QFileInfo(blob).size(), content.size() + 40);
    EXPECT_FALSE(readAll(blob).contains(content));
    EXPECT_EQ(store.get(hex), content);
    // The file and both folder levels are closed to other users, and the temporary name used while
    // writing is gone.
    EXPECT_EQ(modeOf(blob), 0600);
    EXPECT_EQ(modeOf(QFileInfo(blob).path()), 0700);
    EXPECT_EQ(modeOf(root), 0700);
    EXPECT_FALSE(QFile::exists(blob + QStringLiteral(".tmp")));
}

TEST(AttachmentStore, RepeatedContentKeepsOneBlobAndWritesNothing) {
    const QString root = freshDir(QStringLiteral("dedup"));
    const AttachmentStore store(root, test::attachmentKey());
    const QString hex = store.put("same bytes");
    // Sealing again would take a new nonce and so change the file. Equal bytes therefore prove
    // that the second put() left it alone.
    const QByteArray first = readAll(store.fileFor(hex));
    EXPECT_EQ(store.put("same bytes"), hex);
    EXPECT_EQ(readAll(store.fileFor(hex)), first);  // not rewritten: same nonce
    EXPECT_EQ(QDir(QFileInfo(store.fileFor(hex)).path()).entryList(QDir::Files).size(), 1);
}

// The row that names a blob commits after put() returns, so the blob's rename, and a new
// two-letter folder's own entry, are synced by then.
TEST(AttachmentStore, ABlobsRenameAndANewFoldersEntryAreSyncedBeforePutReturns) {
    const QString root = freshDir(QStringLiteral("synced"));
    const AttachmentStore store(root, test::attachmentKey());
    QStringList synced;
    setFolderSyncWatcher([&](const QString& folder) { synced << QDir::cleanPath(folder); });
    const QString first = store.put("lease scan");
    const QString firstFolder = QFileInfo(store.fileFor(first)).path();
    // The order counts as well: first the folder that holds the blob, then the root, which gained
    // an entry for the new folder.
    EXPECT_EQ(synced, (QStringList{firstFolder, QDir::cleanPath(root)}));

    synced.clear();
    QByteArray sameFolder;  // another content whose address starts with the same two letters
    // Tries the empty content, then "0", "1" and so on until the first two hex digits agree, about
    // 256 tries on average. The folder then exists already, so the root needs no sync.
    for (int i = 0; AttachmentStore::sha256Hex(sameFolder).left(2) != first.left(2); ++i)
        sameFolder = QByteArray::number(i);
    store.put(sameFolder);
    EXPECT_EQ(synced, QStringList{firstFolder});
    // The watcher holds a reference to the local list, so it has to be taken out before the list
    // goes out of scope.
    setFolderSyncWatcher({});
}

// A run killed while writing a blob leaves "<hex>.tmp"; the next store removes it
// and keeps the finished blobs.
TEST(AttachmentStore, HalfWrittenBlobsOfAKilledRunAreRemoved) {
    const QString root = freshDir(QStringLiteral("killed-writes"));
    QString hex;
    {
        // The inner scope ends the first store, so that the next one starts on the folder as a new
        // run would.
        const AttachmentStore store(root, test::attachmentKey());
        hex = store.put("finished");
    }
    // The file lies in "ab" although its name begins with "aa", so the clean-up must find it by
    // its ending and not by a matching folder.
    const QString half = root + QStringLiteral("/ab/") + QString(64, QLatin1Char('a')) + QStringLiteral(".tmp");
    QDir().mkpath(QFileInfo(half).path());
    QFile f(half);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("half");
    f.close();
    // The constructor does the removing: the file is gone before any call is made on the new
    // store.
    const AttachmentStore next(root, test::attachmentKey());
    EXPECT_FALSE(QFile::exists(half));
    EXPECT_EQ(next.get(hex), QByteArray("finished"));
}

TEST(AttachmentStore, TamperedMovedAndShortBlobsFail) {
    const QString root = freshDir(QStringLiteral("tamper"));
    const AttachmentStore store(root, test::attachmentKey());
    const QString a = store.put("first content");
    const QString b = store.put("second content");

    QByteArray changed = readAll(store.fileFor(a));
    // One flipped bit in the last byte of the ciphertext is enough. The length and the address
    // stay right, so the tag check has to notice it.
    changed[changed.size() - 1] = static_cast<char>(changed.back() ^ 0x01);
    writeRaw(store.fileFor(a), changed);
    EXPECT_EQ(failureOf(store, a), Kind::Authentication);
    EXPECT_FALSE(store.isReadable(a));
    const QString view = freshDir(QStringLiteral("tamper-view"));
    EXPECT_THROW(store.decryptToTemp(a, QStringLiteral("pdf"), view), AttachmentStoreError);
    EXPECT_TRUE(QDir(view).entryList(QDir::Files).isEmpty()) << "no copy of a content that did not check";

    // QFile::copy does not overwrite, so the old blob has to go before another one can take its
    // name.
    QFile::remove(store.fileFor(b));
    // This store has the same key, so the blob copied from it is sound in itself. It must fail
    // purely because it lies under an address that is not its own.
    const AttachmentStore other(freshDir(QStringLiteral("tamper-src")), test::attachmentKey());
    const QString c = other.put("third content");
    QDir().mkpath(QFileInfo(store.fileFor(b)).path());
    QFile::copy(other.fileFor(c), store.fileFor(b));  // a real blob under another content's name
    EXPECT_EQ(failureOf(store, b), Kind::Authentication);

    // 39 bytes is one less than the nonce and tag take, so there is nothing to decrypt and the
    // kind differs from a failed check.
    writeRaw(store.fileFor(b), QByteArray(39, 'x'));
    EXPECT_EQ(failureOf(store, b), Kind::TooShort);

    EXPECT_EQ(failureOf(store, QString(64, QLatin1Char('e'))), Kind::NotFound);

    const AttachmentStore wrongKey(root, QByteArray(32, '\x07'));
    // b and c are addresses of different contents, so the fourth content is stored here. It is
    // sealed under the right key just before the read, which leaves the wrong key as the one cause
    // of failure.
    EXPECT_EQ(failureOf(wrongKey, c == b ? a : store.put("fourth content")), Kind::Authentication);
}

// A source that hands a byte string out in pieces of a fixed length, and
// can fail once it has handed out `failAfter` bytes.
AttachmentStore::BlobSource piecesOf(const QByteArray& bytes, qint64 piece, qint64 failAfter = -1) {
    // Copies of the returned function share this position, so a source can be read through once,
    // whichever copy is called. The bytes are captured by value, so a temporary may be passed in.
    auto at = std::make_shared<qint64>(0);
    return [bytes, piece, failAfter, at](char* data, qint64 max) -> qint64 {
        // Checked before a piece is handed out, so the total may pass failAfter. With pieces of
        // 4096 and a limit of 150000, 37 pieces (151552 bytes) go out and the next call throws.
        if (failAfter >= 0 && *at >= failAfter) throw std::runtime_error("the archive ends early");
        // The smallest of the room offered, the piece length and the bytes left. At the end this
        // is 0, which tells the reader that the source is finished.
        const qint64 n = std::min<qint64>({max, piece, qint64(bytes.size()) - *at});
        std::memcpy(data, bytes.constData() + *at, size_t(n));
        *at += n;
        return n;
    };
}

// A blob file written by another installation streams in piece by piece, of
// any length and however its source cuts it (the cipher's 64-byte blocks and
// the store's pieces straddled), and lands under this store's key: get(),
// which decrypts in one piece, reads it; isReadable() and decryptToTemp(),
// which stream, read what put() wrote in one piece.
TEST(AttachmentStore, PutBlobStreamsABlobOfAnotherKeyIntoThisStore) {
    const QByteArray otherKey(32, '\x5a');
    const AttachmentStore source(freshDir(QStringLiteral("stream-src")), otherKey);
    const AttachmentStore store(freshDir(QStringLiteral("stream-dst")), test::attachmentKey());
    // Two MiB and 77 bytes, 2097229 in all, so the content ends on neither a whole MiB nor a
    // 64-byte block. Random bytes make a swapped or repeated piece show.
    QByteArray large((1 << 20) * 2 + 77, Qt::Uninitialized);
    for (qsizetype i = 0; i < large.size(); ++i) large[i] = char(QRandomGenerator::global()->bounded(256));
    const struct {
        const char* name;
        QByteArray content;
        // The lengths lie around the 64-byte block: 63 is just short of one and 65 just over.
        // Pieces of 1 and 7 also split the nonce and tag at the front. 100003 leaves 35 over when
        // divided by 64, so the cuts drift through the blocks.
        qint64 piece;
    } cases[] = {
        {"empty", QByteArray(), 4096},
        {"one byte", QByteArray("x"), 1},
        {"63 bytes in pieces of 7", QByteArray(63, 'a'), 7},
        {"65 bytes whole", QByteArray(65, 'b'), 1 << 20},
        {"two pieces and more, cut at odd places", large, 100003},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString hex = source.put(c.content);
        // The key passed is the one the incoming blob was sealed with. The store seals the content
        // again with its own, as the checks below show by the new nonce and by the old key
        // failing.
        store.putBlob(hex, piecesOf(readAll(source.fileFor(hex)), c.piece), otherKey);
        EXPECT_EQ(store.get(hex), c.content);
        EXPECT_EQ(QFileInfo(store.fileFor(hex)).size(), c.content.size() + 40);
        EXPECT_EQ(modeOf(store.fileFor(hex)), 0600);
        EXPECT_NE(readAll(store.fileFor(hex)).left(24), readAll(source.fileFor(hex)).left(24)) << "a nonce of its own";
        EXPECT_THROW(AttachmentStore::openBlob(readAll(store.fileFor(hex)), hex, otherKey), AttachmentStoreError)
            << "sealed again under this store's key";
    }
    // The added "!" gives the content a new address. Without it, the blob that putBlob() left
    // would already be there and put() would have nothing to write.
    const QString onePiece = store.put(large + "!");
    EXPECT_TRUE(store.isReadable(onePiece));
    const QString copy = store.decryptToTemp(onePiece, QStringLiteral("pdf"), freshDir(QStringLiteral("stream-view")));
    EXPECT_EQ(readAll(copy), large + "!");
}

// A blob that does not check never lands, and a blob file already under its
// name is replaced only by one that does.
TEST(AttachmentStore, PutBlobLeavesNothingOfABlobThatDoesNotCheck) {
    const QByteArray otherKey(32, '\x5a');
    const AttachmentStore source(freshDir(QStringLiteral("refuse-src")), otherKey);
    const QString root = freshDir(QStringLiteral("refuse-dst"));
    const AttachmentStore store(root, test::attachmentKey());
    const QByteArray content(300000, 'q');
    const QString hex = source.put(content);
    const QString other = source.put("another content");
    const QByteArray good = readAll(source.fileFor(hex));
    // The last byte is the last to stream in, so the fault shows after nearly all of the content
    // has been decrypted and written.
    QByteArray flipped = good;
    flipped[flipped.size() - 1] = char(flipped.back() ^ 0x01);
    const struct {
        const char* name;
        QString hex;
        AttachmentStore::BlobSource blob;
        QByteArray key;
        Kind kind;  // Io: the source's own error
    } cases[] = {
        {"last byte changed", hex, piecesOf(flipped, 4096), otherKey, Kind::Authentication},
        {"under another content's name", other, piecesOf(good, 4096), otherKey, Kind::Authentication},
        {"another key", hex, piecesOf(good, 4096), QByteArray(32, '\x01'), Kind::Authentication},
        {"39 bytes", hex, piecesOf(good.left(39), 4096), otherKey, Kind::TooShort},
        {"the source fails half-way", hex, piecesOf(good, 4096, 150000), otherKey, Kind::Io},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The store's own error is caught first so that its kind can be compared. The source's
        // error has no kind and must reach the caller as it was thrown; Io in the table stands for
        // it.
        try {
            store.putBlob(c.hex, c.blob, c.key);
            ADD_FAILURE() << "stored";
        } catch (const AttachmentStoreError& e) {
            EXPECT_EQ(e.kind(), c.kind);
        } catch (const std::runtime_error&) {
            EXPECT_EQ(c.kind, Kind::Io);
        }
        // Nothing good has been stored under this root yet, so any file at all, hidden ones
        // included, would be a leftover of the failed case.
        EXPECT_EQ(pathsUnder(root, QDir::Files | QDir::Hidden), QStringList()) << "no blob and no .tmp";
    }

    // A blob file here that does not read (another key's) stays until a good one replaces it.
    QDir().mkpath(QFileInfo(store.fileFor(hex)).path());
    ASSERT_TRUE(QFile::copy(source.fileFor(hex), store.fileFor(hex)));
    // The sound but unreadable file must survive a failed replacement byte for byte, which means
    // the new blob is checked before it takes the name.
    EXPECT_THROW(store.putBlob(hex, piecesOf(flipped, 4096), otherKey), AttachmentStoreError);
    EXPECT_EQ(readAll(store.fileFor(hex)), good);
    store.putBlob(hex, piecesOf(good, 4096), otherKey);
    EXPECT_EQ(store.get(hex), content);
    // One file is left in the end: the replacement took over the name and left no temporary file
    // beside it.
    EXPECT_EQ(pathsUnder(root, QDir::Files | QDir::Hidden), QStringList{hex.left(2) + QLatin1Char('/') + hex});
}

TEST(AttachmentStore, TwoRootsGiveTheSameNameWithDifferentNonces) {
    const QByteArray content = QByteArray(1000, 'q');
    const AttachmentStore one(freshDir(QStringLiteral("one")), test::attachmentKey());
    const AttachmentStore two(freshDir(QStringLiteral("two")), test::attachmentKey());
    const QString hex = one.put(content);
    EXPECT_EQ(two.put(content), hex);
    // The name depends on the content alone, while the first 24 bytes are drawn anew for each
    // sealing, even with the same key and content.
    EXPECT_NE(readAll(one.fileFor(hex)).left(24), readAll(two.fileFor(hex)).left(24));
}

TEST(AttachmentStore, PathsAreBuiltOnlyFromAddressesAndSafeExtensions) {
    const QString root = freshDir(QStringLiteral("paths"));
    const QString view = freshDir(QStringLiteral("paths-view"));
    const AttachmentStore store(root, test::attachmentKey());
    const QString hex = store.put("payload");
    // An address is 64 lowercase hex digits. The list breaks this by letter case, by length (63
    // and 65), and by a "../" that keeps the length at 64, which a check of the length alone would
    // let through.
    for (const QString& bad : {QStringLiteral("../../x"), hex.toUpper(), hex.left(63), hex + QLatin1Char('0'),
                               QStringLiteral("../") + hex.mid(3)})
        EXPECT_THROW(store.fileFor(bad), AttachmentStoreError) << bad.toStdString();
    // The extension becomes part of a file name, so blanks, slashes, dots, capitals, an empty text
    // and 17 letters are refused, and no copy is written for them.
    for (const QString& ext : {QStringLiteral("p df"), QStringLiteral("../x"), QStringLiteral("PDF"), QString(),
                               QStringLiteral("a/b"), QString(17, QLatin1Char('a'))})
        EXPECT_THROW(store.decryptToTemp(hex, ext, view), AttachmentStoreError) << ext.toStdString();
    EXPECT_TRUE(QDir(view).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST(AttachmentStore, DecryptToTempRewritesOnePrivateCopy) {
    const QString view = freshDir(QStringLiteral("copy"));
    const AttachmentStore store(freshDir(QStringLiteral("copy-root")), test::attachmentKey());
    const QString hex = store.put("scan");
    const QString path = store.decryptToTemp(hex, QStringLiteral("pdf"), view);
    EXPECT_EQ(path, view + QLatin1Char('/') + hex + QStringLiteral(".pdf"));
    // Asking again gives the same path and not a second copy, because the name is made from the
    // address and the extension.
    EXPECT_EQ(store.decryptToTemp(hex, QStringLiteral("pdf"), view), path);
    EXPECT_EQ(QDir(view).entryList(QDir::Files), QStringList{hex + QStringLiteral(".pdf")});
    EXPECT_EQ(readAll(path), QByteArray("scan"));
    EXPECT_EQ(modeOf(path), 0600);
}

TEST(AttachmentRules, ExtensionsAndKinds) {
    struct Case {
        const char* name;
        const char* ext;
        const char* kind;
    };
    // The part after the last dot counts, in lower case: "x.tar.gz" gives "gz". Without a usable
    // one the answer is "bin": no dot, nothing after it, a name that merely starts with a dot, a
    // blank inside, or 17 letters. "bin" in turn counts as a document.
    for (const Case& c : {Case{"scan.PDF", "pdf", "document"}, Case{"photo.JPeG", "jpeg", "image"},
                          Case{"noext", "bin", "document"}, Case{"trailing.", "bin", "document"},
                          Case{".env", "bin", "document"}, Case{"a.p df", "bin", "document"},
                          Case{"x.tar.gz", "gz", "document"}, Case{"run.sh", "sh", "document"},
                          Case{"pic.webp", "webp", "image"}, Case{"long.abcdefghijklmnopq", "bin", "document"}}) {
        EXPECT_EQ(storedExtension(QString::fromUtf8(c.name)), QLatin1String(c.ext)) << c.name;
        EXPECT_EQ(kindOfExtension(storedExtension(QString::fromUtf8(c.name))), QLatin1String(c.kind)) << c.name;
    }
    EXPECT_TRUE(opensExternally(QStringLiteral("pdf")));
    EXPECT_FALSE(opensExternally(QStringLiteral("sh")));
}

TEST(AttachmentViewFolder, PrivateGoneWhenRemovedAndStaleOnesPurged) {
    const QString tmp = freshDir(QStringLiteral("tmp"));
    // Stands for a folder left by an earlier run, with a file and a subfolder inside, so it has to
    // be removed with its contents. The folder "other" beside it lacks the prefix and must stay.
    QDir().mkpath(tmp + QStringLiteral("/dalvor_viewOLD1/inner"));
    test::writeSourceFile(tmp + QStringLiteral("/dalvor_viewOLD1"), QStringLiteral("copy.pdf"), "old");
    QDir().mkpath(tmp + QStringLiteral("/other"));
    // Creating the view folder is also what purges the old ones; no further call is made before
    // they are checked.
    AttachmentViewFolder view(tmp);
    ASSERT_TRUE(view.isValid());
    EXPECT_TRUE(QFileInfo(view.path()).fileName().startsWith(QStringLiteral("dalvor_view")));
    EXPECT_EQ(modeOf(view.path()), 0700);
    EXPECT_FALSE(QFile::exists(tmp + QStringLiteral("/dalvor_viewOLD1")));
    EXPECT_TRUE(QFile::exists(tmp + QStringLiteral("/other")));
    test::writeSourceFile(view.path(), QStringLiteral("x.pdf"), "copy");
    // Sends the application's quit signal by name without ending the test program. The folder must
    // vanish at that point, with the copy inside it, while the object itself still exists.
    QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit");
    EXPECT_FALSE(QFile::exists(view.path()));
    EXPECT_FALSE(view.isValid());
}

}  // namespace
}  // namespace dv
