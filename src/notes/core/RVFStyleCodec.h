#pragma once
// The binary encoding of a style table inside a note's document: a collection
// of style objects in the component streaming encoding, where every value
// starts with a type byte.

#include "notes/core/RVStyles.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Type bytes of the values this encoding uses.
enum TRVFValueType : quint8 {
    rvvaNull = 0, // end of a list or collection
    rvvaList = 1,
    rvvaInt8 = 2,
    rvvaInt16 = 3,
    rvvaInt32 = 4,
    rvvaString = 6,
    rvvaIdent = 7,
    rvvaFalse = 8,
    rvvaTrue = 9,
    rvvaBinary = 10,
    rvvaSet = 11,
    rvvaLString = 12,
    rvvaCollection = 14,
    rvvaWString = 18,
};

class TRVFValueWriter {
public:
    void WritePropName(const QByteArray& name);
    void WriteInteger(qint32 value); // in the smallest form that holds it
    void WriteIdent(const QByteArray& ident);
    void WriteString(const QString& text); // single-byte when the code page holds it, else UTF-16
    void WriteBool(bool value);
    void WriteSet(const QList<QByteArray>& members);
    void WriteBinary(const QByteArray& bytes);
    void WriteType(TRVFValueType type) { Bytes.append(char(type)); }

    QByteArray Bytes;
};

// Reads values from a body held in memory. Every length is checked against
// the bytes that remain and a fixed limit; the first failure is kept in Error
// and every later read fails.
class TRVFValueReader {
public:
    // Longest string or binary value taken, and deepest nesting of lists.
    static constexpr qsizetype MaxValueLength = 64 * 1024 * 1024;
    static constexpr int MaxDepth = 8;

    explicit TRVFValueReader(const QByteArray& data) : Data(data) {}

    bool ReadType(quint8& type);
    bool PeekType(quint8& type) const;
    bool ReadPropName(QByteArray& name);
    bool ReadIntegerValue(quint8 type, qint32& value);
    bool ReadInteger(qint32& value);
    bool ReadIdentValue(QByteArray& ident);
    bool ReadIdent(QByteArray& ident);
    bool ReadString(QString& text);
    bool ReadBool(bool& value);
    bool ReadSet(QList<QByteArray>& members);
    bool ReadBinary(QByteArray& bytes);
    bool Expect(TRVFValueType type, const char* what);

    // A length byte and that many characters (the names of a component's
    // class and of the component itself, which may be empty).
    bool ReadShortString(QByteArray& text);
    // Passes over count bytes.
    bool Skip(qsizetype count) {
        const char* bytes = nullptr;
        return Take(count, bytes);
    }

    bool Fail(const QString& message);
    bool AtEnd() const { return Pos >= Data.size(); }
    qsizetype Position() const { return Pos; }

    int Depth = 0;
    QString Error;
    QString What = QStringLiteral("style table"); // what the messages name

private:
    bool Take(qsizetype count, const char*& bytes);

    const QByteArray& Data;
    qsizetype Pos = 0;
};

// The kinds of style table record.
enum TRVFStyleTableKind { rvftkTextStyles = 1, rvftkParaStyles = 2, rvftkListStyles = 4 };

// The encoded collection of each table (starting with the byte 14).
QByteArray EncodeRVFStyleCollection(const TFontInfos& styles);
QByteArray EncodeRVFStyleCollection(const TParaInfos& styles);
QByteArray EncodeRVFStyleCollection(const TRVListInfos& styles);

// Decodes a table body into a scratch collection. Each style starts with the
// defaults of a new style. An unknown property, a value of the wrong type or a
// body cut short fails with a message. Bytes after the end of the collection
// are not read; trailing (when given) receives their count.
bool ReadRVFStyleCollection(const QByteArray& body, TFontInfos& styles, QString* error,
                            qsizetype* trailing = nullptr);
bool ReadRVFStyleCollection(const QByteArray& body, TParaInfos& styles, QString* error,
                            qsizetype* trailing = nullptr);
bool ReadRVFStyleCollection(const QByteArray& body, TRVListInfos& styles, QString* error,
                            qsizetype* trailing = nullptr);
