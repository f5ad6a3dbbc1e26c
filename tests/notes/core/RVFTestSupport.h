#pragma once
// Shared pieces of the document stream tests: a reset notes document, the
// hand-made stream of one, and short ways to read and write bytes.

#include "notes/core/RVData.h"

#include <QFile>
#include <QTest>
#include <QtEndian>

// The stream of a reset notes document holding the paragraph "Hello", worked
// out byte by byte (see tst_rvf_stream).
inline QByteArray HelloResetFixture() {
    QFile file(QStringLiteral(ORVELLE_FIXTURES "/rvf/hello_reset.rvf"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// The version line and the three tables of a reset document: the fixture
// without its text record.
inline QByteArray ResetTablesPrefix() {
    const QByteArray hello = HelloResetFixture();
    return hello.left(hello.size() - QByteArray("0 1 0 0 0 0\r\nHello\r\n").size());
}

inline TCustomRVData ResetDocument() {
    TCustomRVData document;
    ResetNotesStyles(document.Styles);
    return document;
}

// A byte string literal with its zero bytes.
template <size_t N> QByteArray Bytes(const char (&text)[N]) {
    return QByteArray(text, qsizetype(N - 1));
}

inline QByteArray Le32(qint32 value) {
    char raw[4];
    qToLittleEndian<qint32>(value, raw);
    return QByteArray(raw, 4);
}

inline QByteArray Utf16Le(const QString& text) {
    QByteArray bytes;
    for (QChar unit : text) {
        char pair[2];
        qToLittleEndian<quint16>(unit.unicode(), pair);
        bytes.append(pair, 2);
    }
    return bytes;
}

// Reads bytes into a reset document.
inline TRVFReadReport LoadInto(TCustomRVData& document, const QByteArray& bytes) {
    TRVFReadReport report;
    document.LoadRVFFromBytes(bytes, &report);
    return report;
}

// Writes, reads back into a reset document, and checks that the model and
// the bytes come back the same.
inline void CheckRoundTrip(const TCustomRVData& document) {
    const QByteArray first = document.SaveRVFToBytes();
    TCustomRVData back = ResetDocument();
    back.RVFOptions = document.RVFOptions;
    const TRVFReadReport report = LoadInto(back, first);
    QVERIFY2(report.Success, qPrintable(report.Error));
    QVERIFY2(report.Complete, qPrintable(report.Losses.join(QStringLiteral("; "))));
    QVERIFY(back == document);
    QCOMPARE(back.SaveRVFToBytes(), first);
}
