/*
 * Tests a block format for compressed streams from both sides. Source data is cut into blocks of
 * at most 65536 bytes, and each is written behind a four-byte little-endian signed header: a
 * positive value is the length of the zlib data that follows, a negative one the length of bytes
 * stored as they are. The helpers build and take apart such streams independently of
 * TCompAlgo_Zip, so the tests can check its headers, feed it damaged input and compare it with
 * zlib itself. Runs are made both in place, with one buffer as source and destination, and between
 * separate buffers, because the two differ in what an error leaves behind.
 */
#include "base/CompressZip.h"

#include <QRandomGenerator>
#include <QTest>
#include <QtEndian>

#include <zlib.h>

namespace {

// The same seed gives the same bytes on each run, so a failure can be repeated and expected
// headers can be fixed in advance.
QByteArray RandomBytes(qsizetype size, quint32 seed) {
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

// Text-like data with repeats, random stretches and runs of zeros.
QByteArray MixedBytes(qsizetype size, quint32 seed) {
    QRandomGenerator random(seed);
    QByteArray bytes;
    bytes.reserve(size);
    const QByteArray words[] = {"<p>", "note ", "Orvelle ", "http://example.org/", "\r\n", "\\par "};
    while (bytes.size() < size) {
        // The draw is 0 to 3, and both 2 and 3 fall to the default, so about half the pieces are
        // words.
        switch (random.bounded(4)) {
        case 0:
            bytes += RandomBytes(random.bounded(1, 300), random.generate());
            break;
        case 1:
            bytes += QByteArray(random.bounded(1, 500), '\0');
            break;
        default:
            bytes += words[random.bounded(6)];
        }
    }
    // The last piece may overshoot; the cut makes the length exact, which the tests at 65535 and
    // 65536 bytes depend on.
    bytes.truncate(size);
    return bytes;
}

// The byte order is fixed whatever the host uses: Header(-3) is FD FF FF FF.
QByteArray Header(qint32 value) {
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray ZlibCompress(const QByteArray& data, int level = Z_DEFAULT_COMPRESSION) {
    // Goes into compress2 as the room available and comes back as the length written;
    // compressBound gives the worst case, so the buffer cannot be too small.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()), level) != Z_OK)
        qFatal("zlib failed");
    out.truncate(qsizetype(size));
    return out;
}

// Returns the whole stream for data. The default level 1 maps to zlib's own default, the same one
// ZlibCompress uses, so sizes from the two can be compared.
QByteArray Compressed(const QByteArray& data, quint8 level = 1) {
    QByteArray source = data;
    QBuffer in(&source);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    TCompAlgo_Zip algo;
    algo.CompressionLevel = level;
    algo.Process(in, out, qint32(data.size()));
    return out.data();
}

QByteArray Decompressed(const QByteArray& data) {
    QByteArray source = data;
    QBuffer in(&source);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    DecompressStream(in, out);
    return out.data();
}

// The headers of a stream of blocks, checked to cover it exactly.
QList<qint32> Headers(const QByteArray& stream) {
    // An empty list means either an empty stream or one whose blocks do not end exactly at its
    // last byte.
    QList<qint32> headers;
    qsizetype pos = 0;
    while (pos < stream.size()) {
        if (stream.size() - pos < 4) return {};
        const qint32 h = qFromLittleEndian<qint32>(stream.constData() + pos);
        headers.append(h);
        // Widened before qAbs, since the most negative qint32 has no positive counterpart of its
        // own type. For Header(-3) + "abc" the position moves from 0 to 7.
        pos += 4 + qAbs(qint64(h));
    }
    return pos == stream.size() ? headers : QList<qint32>{};
}

} // namespace

// A slot ending in _data fills the rows for the slot of the same name without the ending, which Qt
// Test then runs once per row.
class TCompressTest : public QObject {
    Q_OBJECT

private slots:
    void Blocks_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QList<qint32>>("rawHeaders"); // 0 stands for "any positive header"
        QTest::newRow("empty") << QByteArray() << QList<qint32>{};
        // zlib's own framing makes one byte longer, so it is stored raw with header -1.
        QTest::newRow("one byte") << QByteArray("x") << QList<qint32>{-1};
        QTest::newRow("full block of zeros") << QByteArray(65536, '\0') << QList<qint32>{0};
        QTest::newRow("full block of random bytes") << RandomBytes(65536, 1) << QList<qint32>{-65536};
        // The first 65536 bytes shrink; the one left over starts a block of its own and is stored
        // raw.
        QTest::newRow("one byte over a block") << QByteArray(65537, 'a') << QList<qint32>{0, -1};
        // The random part fills the first block exactly, so the choice between raw and compressed
        // is seen to be made per block.
        QTest::newRow("random then zeros")
            << RandomBytes(65536, 2) + QByteArray(1000, '\0') << QList<qint32>{-65536, 0};
    }
    void Blocks() {
        QFETCH(QByteArray, input);
        QFETCH(QList<qint32>, rawHeaders);
        const QByteArray stream = Compressed(input);
        const QList<qint32> headers = Headers(stream);
        // Must come before the loop: a failed comparison leaves the function, so rawHeaders[i]
        // cannot run past its end.
        QCOMPARE(headers.size(), rawHeaders.size());
        for (qsizetype i = 0; i < headers.size(); ++i) {
            // 0 is free to serve as the marker because it is not a valid header; the reader
            // rejects it.
            if (rawHeaders[i] == 0)
                QVERIFY2(headers[i] > 0 && headers[i] < 1000, qPrintable(QString::number(headers[i])));
            else
                QCOMPARE(headers[i], rawHeaders[i]);
        }
        QCOMPARE(Decompressed(stream), input);
    }

    void BlockThatDoesNotShrinkIsStoredRaw() {
        // Random bytes followed by zeros: find the lengths where zlib's output
        // is exactly the input's size and one byte less.
        const QByteArray random = RandomBytes(300, 3);
        QByteArray same, oneLess;
        // Each added zero lengthens the input by one byte but the packed form by far less, so the
        // packed size starts above the input's and falls behind it, passing through both wanted
        // differences.
        for (int zeros = 0; zeros < 400 && (same.isEmpty() || oneLess.isEmpty()); ++zeros) {
            const QByteArray data = random + QByteArray(zeros, '\0');
            const qsizetype packed = ZlibCompress(data).size();
            if (packed == data.size() && same.isEmpty()) same = data;
            if (packed == data.size() - 1 && oneLess.isEmpty()) oneLess = data;
        }
        QVERIFY(!same.isEmpty() && !oneLess.isEmpty());
        // Equal size is no gain, so the block is stored raw; the next line shows that saving a
        // single byte is enough to keep the zlib form.
        QCOMPARE(Headers(Compressed(same)), QList<qint32>{-qint32(same.size())});
        QCOMPARE(Headers(Compressed(oneLess)), QList<qint32>{qint32(oneLess.size() - 1)});
        QCOMPARE(Decompressed(Compressed(same)), same);
        QCOMPARE(Decompressed(Compressed(oneLess)), oneLess);
    }

    void ReadsBlocksWrittenElsewhere() {
        // A stored block and a zlib stream from zlib itself at another level.
        const QByteArray text = QByteArray("Orvelle notes ").repeated(100);
        const QByteArray packed = ZlibCompress(text, 9);
        // The first block holds three bytes although more follow: the reader must not expect every
        // block but the last to be full.
        const QByteArray stream = Header(-3) + "abc" + Header(qint32(packed.size())) + packed;
        QCOMPARE(Decompressed(stream), "abc" + text);
    }

    void RoundTripAtEveryLevel_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("level");
        const QList<QPair<const char*, QByteArray>> inputs = {
            {"empty", QByteArray()},
            {"short text", QByteArray("hello, world")},
            {"random 100000", RandomBytes(100000, 4)},
            {"mixed 65535", MixedBytes(65535, 5)},
            {"mixed 65536", MixedBytes(65536, 6)},
            {"mixed 300001", MixedBytes(300001, 7)},
        };
        // 200 lies outside the named levels and must work like the default.
        for (int level : {0, 1, 2, 3, 200})
            for (const auto& [name, bytes] : inputs)
                QTest::addRow("%s, level %d", name, level) << bytes << level;
    }
    void RoundTripAtEveryLevel() {
        QFETCH(QByteArray, input);
        QFETCH(int, level);
        const QByteArray stream = Compressed(input, quint8(level));
        // A block that does not shrink is stored raw, so the only growth is four bytes of header
        // per block. For 300001 bytes the division gives 4, plus one for the partial block: five
        // headers, 20 bytes. For an exact multiple the bound allows one header more than needed.
        QVERIFY(stream.size() <= input.size() + 4 * (input.size() / 65536 + 1));
        QCOMPARE(Decompressed(stream), input); // the level is not needed to read it back
    }

    void LevelsMapToZlibLevels_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("zlibLevel");
        // From 0 to 3 the effort falls: zlib's 9, its default, 5 and 1. Values from 4 up give the
        // default again.
        QTest::newRow("0") << 0 << 9;
        QTest::newRow("1") << 1 << -1;
        QTest::newRow("2") << 2 << 5;
        QTest::newRow("3") << 3 << 1;
        QTest::newRow("4") << 4 << -1;
        QTest::newRow("255") << 255 << -1;
    }
    void LevelsMapToZlibLevels() {
        QFETCH(int, level);
        QFETCH(int, zlibLevel);
        TCompAlgo_Zip algo;
        // Read before anything is set, so these are the values of a fresh object.
        QCOMPARE(algo.GetLevel(), quint8(1));
        QCOMPARE(algo.BlockSize, 65536);
        // Set through the base class to show that the call reaches the derived object's
        // CompressionLevel.
        TCompressAlgo& base = algo;
        base.SetLevel(quint8(level));
        QCOMPARE(algo.CompressionLevel, quint8(level));
        QCOMPARE(algo.ZipLevel(), zlibLevel);
    }

    void CountLimitsTheSource() {
        QByteArray source = "0123456789";
        QBuffer in(&source);
        in.open(QIODevice::ReadOnly);
        in.seek(7); // the run starts at position 0 whatever the position was
        QBuffer out;
        out.open(QIODevice::ReadWrite);
        out.write("old content, emptied first");
        TCompAlgo_Zip algo;
        algo.Process(in, out, 4);
        // Only the four counted bytes are taken, and they are stored raw because zlib would
        // lengthen them. Nothing of the old destination remains.
        QCOMPARE(out.data(), Header(-4) + "0123");
        QCOMPARE(out.pos(), out.size());

        // A source shorter than the count cannot be read.
        QVERIFY_THROWS_EXCEPTION(ECompressReadError, algo.Process(in, out, 11));
    }

    void InPlaceEqualsSeparate() {
        const QByteArray input = MixedBytes(200000, 8);
        // Made with level 1, which CompressStream, taking no level, must match byte for byte.
        const QByteArray separate = Compressed(input);

        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        buffer.write(input);
        CompressStream(buffer, buffer);
        QCOMPARE(buffer.data(), separate);
        QCOMPARE(buffer.pos(), buffer.size());

        // No seek is needed although the position is at the end: the run reads the buffer from its
        // start.
        DecompressStream(buffer, buffer);
        QCOMPARE(buffer.data(), input);
        QCOMPARE(buffer.pos(), buffer.size());
    }

    void DamagedStreams_data() {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QString>("message");
        const QString cannot = QStringLiteral("Cannot Uncompress.");
        const QByteArray good = Compressed(QByteArray(1000, 'x'));
        // A valid zlib stream with a small, acceptable header, but its content is one byte more
        // than a block may hold. Only a limit on the inflated size can catch it.
        const QByteArray overfull = ZlibCompress(QByteArray(65537, 'y'));
        QByteArray flipped = good;
        // The check value is the last four bytes, so this is its second byte; XOR with a nonzero
        // value is sure to change it.
        flipped[flipped.size() - 3] = char(flipped[flipped.size() - 3] ^ 0x55); // breaks zlib's check value

        QTest::newRow("header 0") << Header(0) << cannot;
        // The body is there in full, so the length alone is the reason for the error; the raw row
        // below does the same.
        QTest::newRow("compressed header above a block") << Header(65537) + QByteArray(65537, 'z') << cannot;
        QTest::newRow("raw header above a block") << Header(-65537) + QByteArray(65537, 'z') << cannot;
        // Negating this value in 32 bits would overflow, so the length has to be worked out in a
        // wider type before it is compared with the block size.
        QTest::newRow("most negative header") << Header(std::numeric_limits<qint32>::min()) << cannot;
        QTest::newRow("inflates past a block") << Header(qint32(overfull.size())) + overfull << cannot;
        QTest::newRow("damaged zlib data") << flipped << cannot;
        QTest::newRow("not zlib at all") << Header(8) + "garbage!" << cannot;
        QTest::newRow("raw block cut short") << Header(-100) + QByteArray(50, 'a') << cannot;
        QTest::newRow("compressed block cut short") << good.left(good.size() - 1) << cannot;
        QTest::newRow("good block, then a damaged one") << good + Header(0) << cannot;
        // The length is given because the literal contains a zero byte. A stream that ends inside
        // a header gets a different message from one that ends inside a block.
        QTest::newRow("header cut short") << QByteArray("\x05\x00", 2) << QStringLiteral("Stream read error");
        QTest::newRow("good block, then a cut header")
            << good + "\x01" << QStringLiteral("Stream read error");
    }
    void DamagedStreams() {
        QFETCH(QByteArray, stream);
        QFETCH(QString, message);

        // In place: the stream keeps its content.
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        buffer.write(stream);
        try {
            DecompressStream(buffer, buffer);
            QFAIL("no error");
        } catch (const ECompressError& error) {
            QCOMPARE(QString::fromLatin1(error.what()), message);
        }
        // In place, the buffer is replaced only once the whole stream has been read, even when, as
        // in some rows, a good block comes before the damage.
        QCOMPARE(buffer.data(), stream);

        // Separate streams: the same error.
        QByteArray source = stream;
        QBuffer in(&source);
        in.open(QIODevice::ReadOnly);
        QBuffer out;
        out.open(QIODevice::ReadWrite);
        TCompAlgo_Zip algo;
        try {
            // Unprocess is told how many bytes to read, while DecompressStream takes the whole
            // stream.
            algo.Unprocess(in, out, qint32(stream.size()));
            QFAIL("no error");
        } catch (const ECompressError& error) {
            QCOMPARE(QString::fromLatin1(error.what()), message);
        }
    }

    void SeparateDestinationKeepsBlocksBeforeTheDamage() {
        // 70000 bytes make two blocks, 65536 and 4464; dropping the last byte damages only the
        // second.
        QByteArray source = Compressed(QByteArray(70000, 'k'));
        source.chop(1);
        QBuffer in(&source);
        in.open(QIODevice::ReadOnly);
        QBuffer out;
        out.open(QIODevice::ReadWrite);
        TCompAlgo_Zip algo;
        QVERIFY_THROWS_EXCEPTION(ECompressError, algo.Unprocess(in, out, qint32(source.size())));
        // Unlike the in-place run, blocks go out as they are decoded, so a caller that catches the
        // error finds the first one already written.
        QCOMPARE(out.data(), QByteArray(65536, 'k'));
    }

    void HeaderFunctions() {
        QCOMPARE(TCompAlgo_Zip::MakeBlockHeader(true, 77), 77);
        QCOMPARE(TCompAlgo_Zip::MakeBlockHeader(false, 77), -77);
        bool compressed = false;
        qint64 length = 0;
        TCompAlgo_Zip::SplitBlockHeader(-65536, compressed, length);
        QVERIFY(!compressed);
        QCOMPARE(length, 65536);
        TCompAlgo_Zip::SplitBlockHeader(std::numeric_limits<qint32>::min(), compressed, length);
        // 2147483648 is one more than a qint32 can hold, hence the qint64 length.
        QCOMPARE(length, Q_INT64_C(2147483648));
        // Splitting does not judge the header: 0 comes out as compressed, and rejecting it is left
        // to the reading of the stream.
        TCompAlgo_Zip::SplitBlockHeader(0, compressed, length);
        QVERIFY(compressed);

        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        TCompAlgo_Zip::WriteBlockHeader(buffer, -2);
        // -2 in two's complement, lowest byte first.
        QCOMPARE(buffer.data(), QByteArray("\xfe\xff\xff\xff"));
        buffer.seek(0);
        QCOMPARE(TCompAlgo_Zip::ReadBlockHeader(buffer), -2);
        // The read before took all four bytes, so this one starts at the end of the buffer.
        QVERIFY_THROWS_EXCEPTION(ECompressReadError, TCompAlgo_Zip::ReadBlockHeader(buffer));
    }

    void PercentRoundsHalvesToEven_data() {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("done");
        QTest::addColumn<int>("percent");
        // A total of 0 must give 0 without a division.
        QTest::newRow("nothing to do") << qint64(0) << qint64(0) << 0;
        // 1 of 8 is 12.5 and goes down to the even 12, while 3 of 8 is 37.5 and goes up to the
        // even 38. Rounding halves always up would fail here, always down in the next row.
        QTest::newRow("12.5 down") << qint64(8) << qint64(1) << 12;
        QTest::newRow("37.5 up") << qint64(8) << qint64(3) << 38;
        QTest::newRow("0.5 down") << qint64(200) << qint64(1) << 0;
        QTest::newRow("1.5 up") << qint64(200) << qint64(3) << 2;
        QTest::newRow("below half") << qint64(3) << qint64(1) << 33;
        QTest::newRow("above half") << qint64(3) << qint64(2) << 67;
        QTest::newRow("all") << qint64(150000) << qint64(150000) << 100;
    }
    void PercentRoundsHalvesToEven() {
        QFETCH(qint64, total);
        QFETCH(qint64, done);
        QFETCH(int, percent);
        QCOMPARE(TCompAlgo_Zip::ProgressPercent(total, done), percent);
    }

    void ProgressSequence() {
        QObject owner;
        QList<int> compressing, decompressing;
        // The object given here is what the callbacks receive as sender, not the algorithm.
        TCompAlgo_Zip algo(&owner);
        algo.OnProcessProgress = [&](QObject* sender, qint32 percent) {
            QCOMPARE(sender, &owner);
            compressing.append(percent);
        };
        algo.OnUnprocessProgress = [&](QObject* sender, qint32 percent) {
            QCOMPARE(sender, &owner);
            decompressing.append(percent);
        };

        QByteArray data = RandomBytes(150000, 9); // three raw blocks: 65540 + 65540 + 18876 bytes
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadWrite);
        algo.Process(buffer, buffer, qint32(data.size()));
        // A 0 opens the run, each block reports the share of source bytes read so far, and a 0
        // closes it: 65536 of 150000 gives 44, 131072 gives 87.
        QCOMPARE(compressing, (QList<int>{0, 44, 87, 100, 0})); // 43.69, 87.38
        QVERIFY(decompressing.isEmpty());

        // The buffer works on data itself, so its size is now the compressed one: 150000 bytes and
        // three headers, 150012.
        algo.Unprocess(buffer, buffer, qint32(data.size()));
        QCOMPARE(decompressing, (QList<int>{0, 44, 87, 100, 0})); // 65540 and 131080 of 150012
        QCOMPARE(data.size(), 150000);

        compressing.clear();
        QBuffer empty;
        empty.open(QIODevice::ReadWrite);
        algo.Process(empty, empty, 0);
        // With no blocks only the opening and closing 0 remain.
        QCOMPARE(compressing, (QList<int>{0, 0}));

        // An error still ends with 0.
        decompressing.clear();
        QBuffer damaged;
        damaged.open(QIODevice::ReadWrite);
        damaged.write(Header(-4) + "abcd" + Header(0));
        // The 12 bytes are a good block of 8 and a bad header of 4. The good one reports 8 of 12,
        // rounded to 67, before the header raises the error.
        QVERIFY_THROWS_EXCEPTION(ECompressError, algo.Unprocess(damaged, damaged, 12));
        QCOMPARE(decompressing, (QList<int>{0, 67, 0}));
    }
};

// Only streams are tested, so no window system is needed.
QTEST_GUILESS_MAIN(TCompressTest)
#include "tst_compress.moc"
