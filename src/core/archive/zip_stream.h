#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace dv {

// Where a streamed ZIP goes: each call gets the next bytes in order.
using ByteSink = std::function<void(const char* data, qint64 size)>;

// Where a streamed ZIP comes from: fills at most `max` bytes and gives how
// many, 0 only at the end. Throws on a read or check failure.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual qint64 read(char* data, qint64 max) = 0;
};

// A ZIP written front to back without seeking or holding an entry: Deflate,
// UTF-8 names, a data descriptor after each entry and ZIP64 sizes and offsets
// throughout, so entries and archives may be of any size.
class ZipStreamWriter {
public:
    // Level 1 by default: most of an office is already compressed or
    // encrypted, and the database deflates well at any level; speed matters
    // more at gigabytes.
    explicit ZipStreamWriter(ByteSink out, int level = 1);
    ~ZipStreamWriter();
    ZipStreamWriter(const ZipStreamWriter&) = delete;
    ZipStreamWriter& operator=(const ZipStreamWriter&) = delete;

    void beginEntry(const QString& name);
    void write(const char* data, qint64 size);
    void write(const QByteArray& bytes) { write(bytes.constData(), bytes.size()); }
    void endEntry();
    // Writes the central directory; nothing may follow.
    void finish();
    // Everything written so far, the current entry's compressed part included.
    std::uint64_t bytesWritten() const { return offset_; }

private:
    struct Entry {
        QByteArray name;
        std::uint32_t crc = 0;
        std::uint64_t compressed = 0;
        std::uint64_t size = 0;
        std::uint64_t offset = 0;
    };
    void putBytes(const char* data, qint64 size);
    void deflateSome(const char* data, qint64 size, int flush);

    ByteSink out_;
    std::vector<Entry> entries_;
    struct Deflater;
    std::unique_ptr<Deflater> deflater_;
    std::uint64_t offset_ = 0;
    bool open_ = false;
    int level_;
};

// Reads a ZIP front to back from a source: each local entry in order, its
// data inflated (or stored) and checked against its CRC and sizes, then the
// central directory, which must name the same entries in the same order.
// Entries must be Deflate or stored with their sizes known; a stored entry
// after a data descriptor cannot be delimited and is refused.
class ZipStreamReader {
public:
    struct TooLarge : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    // The ZIP itself is damaged: a checksum, a size, the directory, or an
    // entry inflating past what it may.
    struct Damaged : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    explicit ZipStreamReader(ByteSource& in);
    ~ZipStreamReader();
    ZipStreamReader(const ZipStreamReader&) = delete;
    ZipStreamReader& operator=(const ZipStreamReader&) = delete;

    // Moves to the next entry (skipping what is left of the current one) and
    // gives its name; false after the last, once the central directory and the
    // end of the source were checked.
    bool next(QString* name);
    // The current entry's data; 0 at its end. Throws TooLarge when the entry
    // grows past `capBytes`, std::runtime_error when it is damaged.
    qint64 read(char* data, qint64 max, qint64 capBytes);
    // Reads past the current entry, checking it; gives its size.
    qint64 skip(qint64 capBytes);
    // The whole current entry, for small ones.
    QByteArray readAll(qint64 capBytes);
    // The names of the entries passed so far.
    const QStringList& names() const { return names_; }
    // For the current entry only: its data is already compressed or
    // encrypted, so deflate cannot have shrunk it; it is Damaged as soon as it
    // inflates past `ratio` times the compressed bytes read of it plus
    // `slackBytes` (a bomb is refused after little more than the slack).
    void limitGrowth(qint64 ratio, qint64 slackBytes);
    // The same with a slack shared by every entry it is given to: what an
    // entry inflates past `ratio` times its compressed bytes is taken from
    // `allowance.slackBytes` when it ends, and is no longer there for the
    // next. Many small entries then inflate no more than one large one.
    // `allowance` outlives the entry.
    struct GrowthAllowance {
        qint64 ratio = 1;
        qint64 slackBytes = 0;
    };
    void limitGrowth(GrowthAllowance& allowance);
    // Damaged as soon as the archive holds more than `count` entries, before
    // the next one is read.
    void limitEntries(qsizetype count) { maxEntries_ = count; }
    // The current entry's length as its local header gives it; -1 when the
    // header leaves it to a descriptor after the data. Known before any of
    // the entry is read, and held to while it inflates.
    qint64 declaredSize() const;

private:
    void fill();
    qint64 take(char* data, qint64 max);
    void readExact(char* data, qint64 size);
    std::uint32_t u32();
    std::uint16_t u16();
    std::uint64_t u64();
    void finishEntry();
    void readCentralDirectory();

    ByteSource& in_;
    QByteArray buffer_;
    qint64 at_ = 0;
    bool sourceDone_ = false;
    struct Inflater;
    std::unique_ptr<Inflater> inflater_;
    QStringList names_;
    bool inEntry_ = false;
    bool done_ = false;
    qint64 growthRatio_ = 0;  // 0: no limit
    qint64 growthSlack_ = 0;
    GrowthAllowance* allowance_ = nullptr;  // the shared slack the current entry draws on
    qsizetype maxEntries_ = -1;             // -1: no limit
};

}  // namespace dv
