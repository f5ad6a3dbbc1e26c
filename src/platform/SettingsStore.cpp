/*
 * Keeps a tree of settings keys and typed values in memory and, for a file store, mirrors it in a
 * text file that several processes may share. A write changes the tree at once and is queued; a
 * read first compares the file's stamp and, when it differs, parses the file again and replays the
 * queue over it. A flush takes a lock file, refreshes in the same way, writes the whole tree and
 * then empties the queue. A memory store uses the same tree without the file steps. The shared
 * instance is created on first use under a mutex that guards the pointer, not the store's content.
 */
#include "SettingsStore.h"

#include "AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <map>
#include <mutex>
#include <sys/stat.h>
#include <vector>

// The settings file is UTF-8 text in sections, one per key:
//
//   ; Orvelle settings
//   [Software\Orvelle 3.00]
//   "ShowSplash"=dword:00000001
//   "LastParams"=string:"-newpage \"http://example.org/\""
//   "Toolbars"=hex:0a1b2c
//
// Value names and texts are always quoted; inside quotes \\, \", \n, \r, \t
// and \uXXXX (one UTF-16 unit, for control characters and unpaired
// surrogates) are the escapes, everything else is written as it is. A section
// header is written in quotes too, ["..."], when the path holds a character
// that could not stand plainly on the line. "[]" is the root. A dword is the
// 32-bit pattern in hexadecimal, so negative numbers read back unchanged.
// Lines starting with ';' or '#' and empty lines are ignored. A line that
// cannot be read is skipped alone; after a damaged section header the lines
// up to the next header are skipped, so they never land in a wrong key.

namespace {

// Names that differ only in case are one name: "ShowSplash" and "SHOWSPLASH" fold to the same
// text. Anything used as a key in Children or ValueIndex has to pass through here first.
QString Fold(const QString& name) {
    return name.toCaseFolded();
}

// Empty parts are dropped, so "\A\\B" gives A and B just as "A\B" does, and an empty key gives an
// empty path, which stands for the root.
QStringList SplitPath(const QString& key) {
    return key.split(u'\\', Qt::SkipEmptyParts);
}

// Type decides which one of DWord, Text and Bytes counts; the others keep their defaults.
struct TValue {
    QString Name; // as first written
    TSettingType Type = TSettingType::stNone;
    qint32 DWord = 0;
    QString Text;
    QByteArray Bytes;
};

// Values and ValueIndex must change together: each folded name maps to the position of its value.
// Children are owned through pointers, so a subkey stays at its address while siblings come and
// go.
struct TKey {
    QString Name;                                      // as first written
    std::map<QString, std::unique_ptr<TKey>> Children; // by folded name, so listed alphabetically
    std::vector<TValue> Values;                        // in the order first written
    QHash<QString, size_t> ValueIndex;                 // folded name -> index in Values

    // The pointer leads into Values, so it is good only until a value is added or removed.
    const TValue* FindValue(const QString& name) const {
        const auto it = ValueIndex.constFind(Fold(name));
        return it == ValueIndex.cend() ? nullptr : &Values[*it];
    }

    void SetValue(const TValue& value) {
        const QString folded = Fold(value.Name);
        const auto it = ValueIndex.constFind(folded);
        if (it == ValueIndex.cend()) {
            ValueIndex.insert(folded, Values.size());
            Values.push_back(value);
            return;
        }
        // Type and data are replaced but the first spelling stays: writing "showsplash" over
        // "ShowSplash" still lists "ShowSplash". The position in Values stays too, so the index
        // needs no change.
        TValue& existing = Values[*it];
        const QString firstName = existing.Name;
        existing = value;
        existing.Name = firstName;
    }

    bool RemoveValue(const QString& name) {
        const auto it = ValueIndex.constFind(Fold(name));
        if (it == ValueIndex.cend()) return false;
        // Erasing moves the later values down by one, so the positions in the index are worked out
        // afresh: with A, B, C at 0, 1, 2, removing A leaves B at 0 and C at 1.
        Values.erase(Values.begin() + qsizetype(*it));
        ValueIndex.clear();
        for (size_t i = 0; i < Values.size(); ++i)
            ValueIndex.insert(Fold(Values[i].Name), i);
        return true;
    }

    TKey* Child(const QString& name) const {
        const auto it = Children.find(Fold(name));
        return it == Children.end() ? nullptr : it->second.get();
    }

    TKey* MakeChild(const QString& name) {
        // operator[] adds an empty slot for an unknown name. It is filled right below, because the
        // walks over Children follow the pointers without a null check.
        std::unique_ptr<TKey>& slot = Children[Fold(name)];
        if (!slot) {
            slot = std::make_unique<TKey>();
            slot->Name = name;
        }
        return slot.get();
    }
};

// Stops at the first missing part and creates nothing; an empty path gives the root itself.
TKey* FindKey(TKey& root, const QStringList& path) {
    TKey* key = &root;
    for (const QString& part : path) {
        key = key->Child(part);
        if (!key) return nullptr;
    }
    return key;
}

// Creates the levels that are missing, so writing into "A\B" also makes A.
TKey* MakeKey(TKey& root, const QStringList& path) {
    TKey* key = &root;
    for (const QString& part : path)
        key = key->MakeChild(part);
    return key;
}

// One write not yet in the file. Kept so that a reload can lay the pending
// writes over what another process flushed, value by value, as the registry
// itself would show them.
struct TChange {
    enum TKind { ckSetValue, ckDeleteValue, ckDeleteKey } Kind;
    QStringList Path;
    TValue Value; // ckSetValue: the value; ckDeleteValue: its name
};

// Used both on the live tree by Record and on a freshly read one by Load. In the second case the
// target of a deletion may already be gone from the file; that changes nothing and gives false.
bool Apply(TKey& root, const TChange& change) {
    switch (change.Kind) {
    case TChange::ckSetValue:
        MakeKey(root, change.Path)->SetValue(change.Value);
        return true;
    case TChange::ckDeleteValue: {
        TKey* key = FindKey(root, change.Path);
        return key && key->RemoveValue(change.Value.Name);
    }
    case TChange::ckDeleteKey: {
        if (change.Path.isEmpty()) return false; // the root stays
        // Erasing the entry from the parent's map frees the key with all its values and subkeys.
        TKey* parent = FindKey(root, change.Path.mid(0, change.Path.size() - 1));
        return parent && parent->Children.erase(Fold(change.Path.last())) > 0;
    }
    }
    return false;
}

// ---- Writing the file ----

bool NeedsEscape(const QString& text, qsizetype i) {
    const char16_t c = text.at(i).unicode();
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
    if (c == 0x2028 || c == 0x2029 || c == 0xFEFF || c == 0xFFFE || c == 0xFFFF) return true;
    // A proper pair is one character and can be written as it is. A surrogate without its partner
    // has no UTF-8 form and would be lost in toUtf8, so only that one is escaped.
    if (QChar::isHighSurrogate(c)) return !(i + 1 < text.size() && text.at(i + 1).isLowSurrogate());
    if (QChar::isLowSurrogate(c)) return !(i > 0 && text.at(i - 1).isHighSurrogate());
    return false;
}

void AppendQuoted(QString& out, const QString& text) {
    out += u'"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'"' || c == u'\\') {
            out += u'\\';
            out += c;
        } else if (c == u'\n') {
            out += QLatin1String("\\n");
        } else if (c == u'\r') {
            out += QLatin1String("\\r");
        } else if (c == u'\t') {
            out += QLatin1String("\\t");
        } else if (NeedsEscape(text, i)) {
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
        } else {
            out += c;
        }
    }
    out += u'"';
}

// A leading quote would make ParseHeader take the path for a quoted one. A "]" inside the path
// needs no quoting, since the reader looks only at the last character of the line. The empty path
// of the root is plain and gives "[]".
bool IsPlainHeader(const QString& path) {
    if (path.startsWith(u'"') || path.startsWith(u' ') || path.endsWith(u' ')) return false;
    for (qsizetype i = 0; i < path.size(); ++i)
        if (NeedsEscape(path, i)) return false;
    return true;
}

void AppendValue(QString& out, const TValue& value) {
    AppendQuoted(out, value.Name);
    out += u'=';
    switch (value.Type) {
    case TSettingType::stDWord:
        // The cast keeps the bit pattern: -1 is written as ffffffff and 1 as 00000001.
        out += QStringLiteral("dword:%1").arg(quint32(value.DWord), 8, 16, QChar(u'0'));
        break;
    case TSettingType::stString:
        out += QLatin1String("string:");
        AppendQuoted(out, value.Text);
        break;
    case TSettingType::stBinary:
        out += QLatin1String("hex:");
        out += QLatin1String(value.Bytes.toHex());
        break;
    case TSettingType::stNone:
        break;
    }
    out += u'\n';
}

// Writes the key's own section and then its subkeys, depth first. A key with neither values nor
// subkeys still gets a bare header, or it would be gone after the next read. The root has no name,
// so its children start the path without a leading backslash.
void AppendKey(QString& out, const TKey& key, const QString& path, bool isRoot) {
    // A key with subkeys but no values needs no section: its subkeys make it again.
    if (!key.Values.empty() || (key.Children.empty() && !isRoot)) {
        out += u'\n';
        out += u'[';
        if (IsPlainHeader(path))
            out += path;
        else
            AppendQuoted(out, path);
        out += QLatin1String("]\n");
        for (const TValue& value : key.Values)
            AppendValue(out, value);
    }
    for (const auto& [folded, child] : key.Children)
        AppendKey(out, *child, isRoot ? child->Name : path + u'\\' + child->Name, false);
}

QByteArray Serialize(const TKey& root) {
    QString out = QStringLiteral("; Orvelle settings\n");
    AppendKey(out, root, QString(), true);
    return out.toUtf8();
}

// ---- Reading the file ----

class TLineParser {
public:
    explicit TLineParser(const QString& line) : Line(line) {}

    void SkipBlanks() {
        while (Pos < Line.size() && (Line[Pos] == u' ' || Line[Pos] == u'\t'))
            ++Pos;
    }
    bool AtEnd() const { return Pos >= Line.size(); }
    bool Take(QChar c) {
        if (Pos < Line.size() && Line[Pos] == c) {
            ++Pos;
            return true;
        }
        return false;
    }
    // Moves on only when the whole word matches, so ParseValue can try one type word after another
    // from the same place. Case counts here, unlike in key and value names.
    bool TakeWord(QLatin1String word) {
        if (!QStringView(Line).mid(Pos).startsWith(word)) return false;
        Pos += word.size();
        return true;
    }
    QStringView Rest() const { return QStringView(Line).mid(Pos); }

    // On success the position is just behind the closing quote. On failure the text may be half
    // filled and the position anywhere in the line, so the caller has to give up the line.
    bool TakeQuoted(QString& text) {
        if (!Take(u'"')) return false;
        text.clear();
        while (Pos < Line.size()) {
            const QChar c = Line[Pos++];
            if (c == u'"') return true;
            if (c != u'\\') {
                text += c;
                continue;
            }
            if (Pos >= Line.size()) return false;
            const QChar e = Line[Pos++];
            if (e == u'\\' || e == u'"')
                text += e;
            else if (e == u'n')
                text += u'\n';
            else if (e == u'r')
                text += u'\r';
            else if (e == u't')
                text += u'\t';
            else if (e == u'u') {
                if (Pos + 4 > Line.size()) return false;
                bool ok = false;
                const uint code = QStringView(Line).mid(Pos, 4).toUInt(&ok, 16);
                // The number conversion alone may also accept a prefix such as 0x, hence the check
                // that all four characters are digits.
                if (!ok || !IsHex(QStringView(Line).mid(Pos, 4))) return false;
                text += QChar(char16_t(code));
                Pos += 4;
            } else
                return false;
        }
        return false; // no closing quote
    }

    // True for an empty text as well; a caller that needs at least one digit must test for that
    // itself, as the dword branch does.
    static bool IsHex(QStringView digits) {
        for (const QChar c : digits)
            if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
                return false;
        return true;
    }

private:
    // A reference, not a copy: the string must outlive the parser.
    const QString& Line;
    qsizetype Pos = 0;
};

// Expects a line already trimmed at both ends. Inside quotes the backslash is an escape, outside
// it is not, so ["Software\\A"] and [Software\A] name the same key. The path is set only on
// success.
bool ParseHeader(const QString& line, QStringList& path) {
    if (!line.startsWith(u'[') || !line.endsWith(u']')) return false;
    const QString inner = line.mid(1, line.size() - 2);
    if (!inner.startsWith(u'"')) {
        path = SplitPath(inner);
        return true;
    }
    TLineParser parser(inner);
    QString text;
    if (!parser.TakeQuoted(text) || !parser.AtEnd()) return false;
    path = SplitPath(text);
    return true;
}

// Blanks may stand around the "=", but not between the type word and its data. When the answer is
// false the value may be partly filled and must be dropped.
bool ParseValue(const QString& line, TValue& value) {
    TLineParser parser(line);
    if (!parser.TakeQuoted(value.Name)) return false;
    parser.SkipBlanks();
    if (!parser.Take(u'=')) return false;
    parser.SkipBlanks();
    if (parser.TakeWord(QLatin1String("dword:"))) {
        const QStringView digits = parser.Rest();
        // At most eight digits, so the number fits 32 bits and the conversion below cannot
        // overflow. Fewer are accepted: "ff" reads as 255, while "ffffffff" reads as -1.
        if (digits.isEmpty() || digits.size() > 8 || !TLineParser::IsHex(digits)) return false;
        value.Type = TSettingType::stDWord;
        value.DWord = qint32(digits.toUInt(nullptr, 16));
        return true;
    }
    if (parser.TakeWord(QLatin1String("string:"))) {
        value.Type = TSettingType::stString;
        return parser.TakeQuoted(value.Text) && parser.AtEnd();
    }
    if (parser.TakeWord(QLatin1String("hex:"))) {
        const QStringView digits = parser.Rest();
        // Two digits make a byte, so an odd count is refused. No digits at all is valid and gives
        // an empty array. The digit check is needed because fromHex skips foreign characters
        // instead of failing.
        if (digits.size() % 2 != 0 || !TLineParser::IsHex(digits)) return false;
        value.Type = TSettingType::stBinary;
        value.Bytes = QByteArray::fromHex(digits.toLatin1());
        return true;
    }
    return false;
}

// Parses the file's bytes into root. Returns the numbers of the lines that
// could not be read.
QList<int> Parse(const QByteArray& bytes, TKey& root) {
    QList<int> damaged;
    // Values that stand before the first header belong to the root.
    TKey* current = &root;
    QByteArrayView rest(bytes);
    // A byte order mark left in place would hide the first character of the first line, so that a
    // comment or header there would not be recognised.
    if (rest.startsWith("\xEF\xBB\xBF")) rest = rest.sliced(3);
    int lineNumber = 0;
    while (!rest.isEmpty()) {
        ++lineNumber;
        // Splitting the raw bytes is sound because in UTF-8 the newline byte does not occur inside
        // a longer character.
        qsizetype end = rest.indexOf('\n');
        if (end < 0) end = rest.size();
        QByteArrayView raw = rest.first(end);
        // The last line may have no newline; end + 1 would then lie one past the end of the data.
        rest = rest.sliced(std::min(end + 1, rest.size()));

        // This also removes the carriage return of a file saved with CRLF line ends. Blanks inside
        // a quoted text are kept, as the closing quote stands behind them.
        while (!raw.isEmpty() && (raw.back() == '\r' || raw.back() == ' ' || raw.back() == '\t'))
            raw.chop(1);
        while (!raw.isEmpty() && (raw.front() == ' ' || raw.front() == '\t'))
            raw = raw.sliced(1);
        if (raw.isEmpty() || raw.front() == ';' || raw.front() == '#') continue;

        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString line = decoder.decode(raw);
        if (decoder.hasError()) {
            damaged.append(lineNumber);
            continue;
        }
        if (line.startsWith(u'[')) {
            QStringList path;
            if (ParseHeader(line, path)) {
                // A header alone creates its key, which is how empty keys come back. When the same
                // header appears twice the second section goes on filling the same key, and its
                // values replace earlier ones of the same name.
                current = MakeKey(root, path);
            } else {
                current = nullptr;
                damaged.append(lineNumber);
            }
            continue;
        }
        // These lines are not added to the damaged list; the number of the header stands for them.
        if (!current) continue; // below a damaged header
        TValue value;
        if (ParseValue(line, value))
            current->SetValue(value);
        else
            damaged.append(lineNumber);
    }
    return damaged;
}

// What identifies one version of the file. QSaveFile replaces the file by a
// rename, so a write by another process changes at least the inode and the
// change time.
struct TFileStamp {
    bool Exists = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    timespec Modified{};
    timespec Changed{};

    static TFileStamp Of(const struct stat& info) {
        TFileStamp stamp;
        stamp.Exists = true;
        stamp.Device = info.st_dev;
        stamp.Inode = info.st_ino;
        stamp.Size = info.st_size;
        stamp.Modified = info.st_mtim;
        stamp.Changed = info.st_ctim;
        return stamp;
    }

    // Two stamps of a missing file are equal, so a store whose file does not exist yet is not
    // loaded again on each read. A missing file and an existing one always differ.
    bool operator==(const TFileStamp& other) const {
        if (Exists != other.Exists) return false;
        if (!Exists) return true;
        return Device == other.Device && Inode == other.Inode && Size == other.Size &&
               Modified.tv_sec == other.Modified.tv_sec && Modified.tv_nsec == other.Modified.tv_nsec &&
               Changed.tv_sec == other.Changed.tv_sec && Changed.tv_nsec == other.Changed.tv_nsec;
    }
};

TFileStamp StampOfPath(const QString& path) {
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return TFileStamp();
    return TFileStamp::Of(info);
}

// Held only while CurrentInstance is looked at or exchanged. The mutex is not recursive, so
// nothing called under it may ask for Instance() again.
std::mutex InstanceLock;
std::unique_ptr<TSettingsStore> CurrentInstance;

} // namespace

// For a file store Root is the file's content as of Stamp with Pending applied on top. A write
// must therefore go through Record; a change made to Root alone would vanish at the next reload.
struct TSettingsStore::TImpl {
    bool IsFile = false;
    QString FilePath;
    TKey Root;
    std::vector<TChange> Pending; // file store: writes not yet flushed
    TFileStamp Stamp;             // the version of the file that Root was read from
    bool Loaded = false;
    bool Unreadable = false; // the file exists but could not be opened
    QByteArray DamagedBytes; // the file as read, when some of its lines had to be skipped
    QString LastError;

    // Applied before it is moved into the queue, since the move empties it. A memory store has
    // nothing to flush, so its queue stays empty.
    void Record(TChange change) {
        Apply(Root, change);
        if (IsFile) Pending.push_back(std::move(change));
    }

    // Reads the file again when another process replaced it since we read it.
    void Refresh() {
        // The const read methods come through here too, so even a read can replace Root. Pointers
        // into the tree must not be kept across this call.
        if (!IsFile) return;
        if (Loaded && StampOfPath(FilePath) == Stamp) return;
        Load();
    }

    // The file's content with the pending writes laid over it. A file that
    // cannot be opened leaves what we hold untouched.
    void Load() {
        // Built apart from Root and moved in only at the end, so an early return leaves the old
        // tree whole.
        TKey fresh;
        QFile file(FilePath);
        if (!file.open(QIODevice::ReadOnly)) {
            // Tells a file that is not there, which simply means empty settings, from one that
            // exists but refuses to open.
            const TFileStamp stamp = StampOfPath(FilePath);
            if (stamp.Exists) {
                LastError = QStringLiteral("Cannot read the settings file %1: %2")
                                .arg(QDir::toNativeSeparators(FilePath), file.errorString());
                qWarning("%s", qPrintable(LastError));
                // Remembering the stamp keeps each following read from trying and warning again. A
                // change of permissions alters the file's change time, so the next read after it
                // does try again.
                Stamp = stamp;
                Loaded = true;
                Unreadable = true;
                return;
            }
            Stamp = TFileStamp();
            DamagedBytes.clear();
        } else {
            struct stat info;
            // Taken from the open handle rather than the path: if another process renames a new
            // file into place meanwhile, the stamp still belongs to the bytes read here, and the
            // next Refresh sees the difference.
            Stamp = ::fstat(file.handle(), &info) == 0 ? TFileStamp::Of(info) : TFileStamp();
            const QByteArray bytes = file.readAll();
            const QList<int> damaged = Parse(bytes, fresh);
            DamagedBytes = damaged.isEmpty() ? QByteArray() : bytes;
            if (!damaged.isEmpty()) {
                QStringList numbers;
                for (int n : damaged)
                    numbers.append(QString::number(n));
                LastError = QStringLiteral("The settings file %1 has damaged lines that were skipped: %2.")
                                .arg(QDir::toNativeSeparators(FilePath), numbers.join(QLatin1String(", ")));
                qWarning("%s", qPrintable(LastError));
            }
        }
        // Replayed in the order they were made, as a deletion followed by a write differs from the
        // reverse. If the file now holds A=1 and B=1 and a pending write sets B=2, the result is
        // A=1 and B=2.
        for (const TChange& change : Pending)
            Apply(fresh, change);
        Root = std::move(fresh);
        Loaded = true;
        Unreadable = false;
    }

    bool Fail(const QString& message) {
        LastError = message;
        return false;
    }

    // Any failure returns before Pending is cleared, so the writes stay queued and a later call
    // can try again. With nothing pending the file is not touched.
    bool Flush() {
        if (!IsFile || Pending.empty()) return true;
        const QString folder = QFileInfo(FilePath).absolutePath();
        QDir().mkpath(folder);

        // Another instance may flush at the same moment: take its writes in
        // under the lock, then write, so neither loses the other's values.
        QLockFile lock(FilePath + QStringLiteral(".lock"));
        // In milliseconds: a lock older than ten seconds counts as left behind, and the wait below
        // blocks the caller for up to three. The lock is released when this object goes out of
        // scope, on every return path.
        lock.setStaleLockTime(10000);
        lock.tryLock(3000); // without the lock (read-only folder, stuck lock) we still try
        Refresh();

        // Settings we could not read are never written over.
        if (Unreadable)
            return Fail(QStringLiteral("The settings file %1 cannot be read, so it was not replaced.")
                            .arg(QDir::toNativeSeparators(FilePath)));
        // Lines we had to skip are kept in a copy beside the file before it is replaced.
        if (!DamagedBytes.isEmpty()) {
            // An earlier copy under this name is replaced. If the copy cannot be written the flush
            // stops here, with the settings file still as it was.
            const QString copyPath = FilePath + QStringLiteral(".damaged");
            QSaveFile copy(copyPath);
            if (!copy.open(QIODevice::WriteOnly) || copy.write(DamagedBytes) != DamagedBytes.size() ||
                !copy.commit())
                return Fail(QStringLiteral("Cannot keep the damaged settings file as %1: %2")
                                .arg(QDir::toNativeSeparators(copyPath), copy.errorString()));
        }

        const QByteArray bytes = Serialize(Root);
        // QSaveFile writes to a temporary file and commit renames it over the old one, so readers
        // see either the old content or the new, and a failed write leaves the old.
        QSaveFile file(FilePath);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            return Fail(QStringLiteral("Cannot write the settings file %1: %2")
                            .arg(QDir::toNativeSeparators(FilePath), file.errorString()));
        Pending.clear();
        DamagedBytes.clear();
        // The rename gave the file a new identity. With the old stamp the next read would take our
        // own write for that of another process and load it again.
        Stamp = StampOfPath(FilePath);
        return true;
    }
};

TSettingsStore::TSettingsStore() : D(std::make_unique<TImpl>()) {}

// The last chance to save. LastError cannot be asked for afterwards, so a failure goes to the log.
TSettingsStore::~TSettingsStore() {
    if (D->IsFile && !D->Pending.empty() && !Flush())
        qWarning("Settings were not saved: %s", qPrintable(D->LastError));
}

std::unique_ptr<TSettingsStore> TSettingsStore::CreateFileStore(const QString& filePath) {
    std::unique_ptr<TSettingsStore> store(new TSettingsStore());
    store->D->IsFile = true;
    // Made absolute so that a later change of the working directory does not point the store at
    // another file.
    store->D->FilePath = QFileInfo(filePath).absoluteFilePath();
    // Loading at once means that LastError may already report damaged lines or an unreadable file
    // when the store is returned.
    store->D->Load();
    return store;
}

// IsFile stays false, so reads skip the file check and Flush reports success without doing
// anything.
std::unique_ptr<TSettingsStore> TSettingsStore::CreateMemoryStore() {
    return std::unique_ptr<TSettingsStore>(new TSettingsStore());
}

// The first call reads the file while holding the lock, so other threads asking for the instance
// wait until it is loaded.
TSettingsStore& TSettingsStore::Instance() {
    std::lock_guard<std::mutex> guard(InstanceLock);
    if (!CurrentInstance) CurrentInstance = CreateFileStore(AppPaths::SettingsFilePath());
    return *CurrentInstance;
}

// References obtained earlier from Instance() dangle once the old store is gone, so nobody may
// still be using them. Passing null makes the next Instance() open the default file again.
void TSettingsStore::SetInstance(std::unique_ptr<TSettingsStore> store) {
    std::unique_ptr<TSettingsStore> previous;
    {
        std::lock_guard<std::mutex> guard(InstanceLock);
        previous = std::move(CurrentInstance);
        CurrentInstance = std::move(store);
    }
    // The old store flushes as it goes, outside the lock.
}

QString TSettingsStore::FilePath() const {
    return D->FilePath;
}

bool TSettingsStore::HasPendingWrites() const {
    return !D->Pending.empty();
}

bool TSettingsStore::KeyExists(const QString& key) const {
    D->Refresh();
    return FindKey(D->Root, SplitPath(key)) != nullptr;
}

// Direct subkeys only, sorted without regard to case but spelled as first written. An unknown key
// gives an empty list, the same as a key without subkeys.
QStringList TSettingsStore::SubKeys(const QString& key) const {
    D->Refresh();
    QStringList names;
    if (const TKey* found = FindKey(D->Root, SplitPath(key)))
        for (const auto& [folded, child] : found->Children)
            names.append(child->Name);
    return names;
}

QStringList TSettingsStore::ValueNames(const QString& key) const {
    D->Refresh();
    QStringList names;
    if (const TKey* found = FindKey(D->Root, SplitPath(key)))
        for (const TValue& value : found->Values)
            names.append(value.Name);
    return names;
}

namespace {
// Does not refresh; callers do that first, and use the pointer before anything changes the tree.
const TValue* FindIn(TKey& root, const QString& key, const QString& name) {
    const TKey* found = FindKey(root, SplitPath(key));
    return found ? found->FindValue(name) : nullptr;
}
} // namespace

bool TSettingsStore::ValueExists(const QString& key, const QString& name) const {
    return ValueType(key, name) != TSettingType::stNone;
}

TSettingType TSettingsStore::ValueType(const QString& key, const QString& name) const {
    D->Refresh();
    const TValue* value = FindIn(D->Root, key, name);
    return value ? value->Type : TSettingType::stNone;
}

// No conversion between types: a string "5" read as an integer gives nullopt, just like a missing
// value. The other typed reads follow the same rule.
std::optional<qint32> TSettingsStore::ReadInteger(const QString& key, const QString& name) const {
    D->Refresh();
    const TValue* value = FindIn(D->Root, key, name);
    if (!value || value->Type != TSettingType::stDWord) return std::nullopt;
    return value->DWord;
}

// Any number but 0 is true, so -1 reads as true.
std::optional<bool> TSettingsStore::ReadBool(const QString& key, const QString& name) const {
    const std::optional<qint32> value = ReadInteger(key, name);
    if (!value) return std::nullopt;
    return *value != 0;
}

// A stored empty text comes back as an empty string, not as nullopt.
std::optional<QString> TSettingsStore::ReadString(const QString& key, const QString& name) const {
    D->Refresh();
    const TValue* value = FindIn(D->Root, key, name);
    if (!value || value->Type != TSettingType::stString) return std::nullopt;
    return value->Text;
}

std::optional<QByteArray> TSettingsStore::ReadBinary(const QString& key, const QString& name) const {
    D->Refresh();
    const TValue* value = FindIn(D->Root, key, name);
    if (!value || value->Type != TSettingType::stBinary) return std::nullopt;
    return value->Bytes;
}

// Touches only the tree and the queue, without looking at the file; what others wrote meanwhile is
// merged at the next refresh. An existing value of another type is replaced.
void TSettingsStore::WriteInteger(const QString& key, const QString& name, qint32 value) {
    TChange change{TChange::ckSetValue, SplitPath(key), {}};
    change.Value.Name = name;
    change.Value.Type = TSettingType::stDWord;
    change.Value.DWord = value;
    D->Record(std::move(change));
}

// There is no boolean type in the store: ValueType reports such a value as a dword.
void TSettingsStore::WriteBool(const QString& key, const QString& name, bool value) {
    WriteInteger(key, name, value ? 1 : 0);
}

void TSettingsStore::WriteString(const QString& key, const QString& name, const QString& value) {
    TChange change{TChange::ckSetValue, SplitPath(key), {}};
    change.Value.Name = name;
    change.Value.Type = TSettingType::stString;
    change.Value.Text = value;
    D->Record(std::move(change));
}

void TSettingsStore::WriteBinary(const QString& key, const QString& name, const QByteArray& value) {
    TChange change{TChange::ckSetValue, SplitPath(key), {}};
    change.Value.Name = name;
    change.Value.Type = TSettingType::stBinary;
    change.Value.Bytes = value;
    D->Record(std::move(change));
}

// Refreshed first so that the answer reflects the file as it is now. Only a deletion that finds
// its value is queued; once queued it also removes the value if another process writes it again
// before the flush.
bool TSettingsStore::DeleteValue(const QString& key, const QString& name) {
    D->Refresh();
    TChange change{TChange::ckDeleteValue, SplitPath(key), {}};
    change.Value.Name = name;
    if (!FindIn(D->Root, key, name)) return false;
    D->Record(std::move(change));
    return true;
}

// Takes all subkeys along. The root cannot be deleted, so an empty key gives false.
bool TSettingsStore::DeleteKey(const QString& key) {
    D->Refresh();
    const QStringList path = SplitPath(key);
    if (path.isEmpty() || !FindKey(D->Root, path)) return false;
    D->Record(TChange{TChange::ckDeleteKey, path, {}});
    return true;
}

// Cleared so that an old message is not taken for the result of this call. The text can still be
// set after a success, when the refresh inside found damaged lines.
bool TSettingsStore::Flush() {
    D->LastError.clear();
    return D->Flush();
}

QString TSettingsStore::LastError() const {
    return D->LastError;
}

// Reads the file even when its stamp has not changed. Pending writes survive, because Load lays
// them over the fresh content.
void TSettingsStore::Reload() {
    if (!D->IsFile) return;
    D->LastError.clear();
    D->Load();
}
