/*
 * Downloads a list of addresses through at most ten reusable jobs and stores each whole body under
 * a free, cleaned name in the save folder. A queued row goes from state 0 (waiting) to 2 (running)
 * to 1 (ended); a job's end frees its place and starts the next waiting row. Slots remember a
 * row's id, not its index, so a sort or refill while jobs run cannot send a report to the wrong
 * row. Rows, slots and counters have no lock, because the jobs report on the thread that made
 * them.
 */
#include "browser/core/DownloadQueue.h"

#include "base/FileFunctions.h"
#include "base/TextFunctions.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>
#include <QTemporaryFile>
#include <QUrl>

#include <cmath>

namespace Downloads {

// Separators go before leading dots are looked for, so "../../a.zip" first becomes "....a.zip" and
// then "a.zip". A name made only of removed characters ends as "download".
QString SafeFileName(const QString& name) {
    QString safe;
    safe.reserve(name.size());
    for (QChar c : name) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0)) continue;
        if (c == u'/' || c == u'\\') continue;
        safe.append(c);
    }
    qsizetype start = 0;
    while (start < safe.size() && (safe[start] == u'.' || safe[start].isSpace()))
        ++start;
    safe = safe.mid(start).trimmed();
    if (safe.size() > 200) {
        // The cut comes out of the stem so that the extension survives: with a 4-character
        // extension 195 characters are kept, and the dot brings the total to 200.
        const QString extension = PageProperties::FileExtension(safe).left(20);
        safe = safe.left(199 - extension.size()) + (extension.isEmpty() ? QString() : u'.' + extension);
    }
    return safe.isEmpty() ? QStringLiteral("download") : safe;
}

QString UniqueTargetPath(const QString& folder, const QString& name) {
    const QDir dir(folder);
    QString candidate = dir.filePath(name);
    // exists() follows links and is false for one whose target is gone, so the link itself is
    // tested too; such a name counts as taken.
    if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink()) return candidate;
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot in first place does not begin an extension. Only the last dot splits, so "a.tar.gz"
    // becomes "a.tar (1).gz".
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    for (int n = 1;; ++n) {
        candidate = dir.filePath(QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(extension));
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink()) return candidate;
    }
}

// Gives indexes into rows in ascending order. The extension is lower-cased before the lookup, so
// "Photo.JPG" counts as an image; a name without a dot matches only kind 3.
QList<int> RowsOfKind(const QList<TDownloadRow>& rows, int kind) {
    static const QStringList images = {QStringLiteral(".jpg"), QStringLiteral(".png"), QStringLiteral(".jpeg"),
                                       QStringLiteral(".gif"), QStringLiteral(".tif"), QStringLiteral(".pcx"),
                                       QStringLiteral(".bmp")};
    static const QStringList applications = {QStringLiteral(".exe")};
    static const QStringList archives = {QStringLiteral(".zip"), QStringLiteral(".arc"), QStringLiteral(".rar")};
    QList<int> chosen;
    for (int i = 0; i < rows.size(); ++i) {
        const TDownloadRow& row = rows[i];
        if (row.URL.isEmpty()) continue;
        const qsizetype dot = row.FileName.lastIndexOf(u'.');
        const QString extension = dot < 0 ? QString() : row.FileName.mid(dot).toLower();
        const bool match = kind == 3 || (kind == 0 && images.contains(extension)) ||
                           (kind == 1 && applications.contains(extension)) ||
                           (kind == 2 && archives.contains(extension));
        if (match) chosen.append(i);
    }
    return chosen;
}

QString ProgressText(const TDownloadRow& row) {
    if (!row.Queued) return QString();
    // Tested before the state, because Stop also sets state 1 and the row would otherwise read
    // "Done".
    if (row.Stopped) return QStringLiteral("Stopped");
    switch (row.State) {
    case 1:
        return QStringLiteral("Done");
    case 2:
        return QStringLiteral("Downloading");
    default:
        return QString();
    }
}

QString StatusText(const TDownloadRow& row) {
    if (!row.Queued) return QString();
    // Comes before the code: a body that arrived with code 200 but could not be stored must still
    // show its failure.
    if (row.State == 1 && !row.Failure.isEmpty())
        return QStringLiteral("Unable to download (%1)").arg(row.Failure);
    if (row.Code == 200) return row.Size > 0 ? FormatByteSize(row.Size) : QStringLiteral("OK");
    if (row.Code >= 202) return QStringLiteral("Unable to download (%1)").arg(row.Code);
    if (row.Position > 0) {
        QString text = FormatByteSize(row.Position);
        if (row.Size > 0) text += QStringLiteral(" of ") + FormatByteSize(row.Size);
        return text;
    }
    return QString();
}

double ProgressFraction(const TDownloadRow& row) {
    if (!row.Queued || row.Code >= 200 || row.Position <= 0 || row.Size <= 0) return 0;
    // The cast avoids integer division, so 50 of 200 gives 0.25. The cap holds the bar at full
    // when more bytes arrive than were announced.
    return std::min(1.0, double(row.Position) / double(row.Size));
}

// 3,725,000 ms gives 1 hour and 125 seconds left over, shown as "01:02:05". The width of 2 is a
// minimum, so 100 hours take three digits.
QString ElapsedText(qint64 milliseconds) {
    if (milliseconds <= 0) return QStringLiteral("00:00:00");
    const qint64 hours = milliseconds / 3'600'000;
    const qint64 seconds = (milliseconds / 1000) % 3600;
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// "ftp=a:21 http=b:8080 https=c:443" is read from the first "http", cut at the next blank to
// "http=b:8080", then past the equals sign, giving host b and port 8080. A list without "http" is
// read from its start, which covers the plain "host:port" form.
void ParseProxyList(const QString& list, QString& host, quint16& port) {
    host.clear();
    port = 0;
    if (list.trimmed().isEmpty()) return;
    qsizetype from = list.indexOf(QStringLiteral("http"));
    QString entry = list.mid(from < 0 ? 0 : from);
    const qsizetype space = entry.indexOf(u' ');
    if (space >= 0) entry.truncate(space);
    const qsizetype equals = entry.indexOf(u'=');
    if (equals >= 0) entry = entry.mid(equals + 1);
    const qsizetype colon = entry.indexOf(u':');
    host = colon < 0 ? entry : entry.left(colon);
    if (colon >= 0) port = DownloadJobs::PortNumber(entry.mid(colon + 1, 10));
}

// Takes the first HTTP proxy the system offers and passes over other types. Both outputs are
// cleared first, so a caller's old values never remain when none is found.
void GetIEProxyHostPort(const QString& url, QString& host, quint16& port) {
    host.clear();
    port = 0;
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(QUrl(url)));
    for (const QNetworkProxy& proxy : proxies) {
        if (proxy.type() != QNetworkProxy::HttpProxy) continue;
        host = proxy.hostName();
        port = proxy.port();
        return;
    }
}

// The empty-host test keeps two addresses without a host from counting as the same one. Ports are
// not compared.
bool IsSameHostHttpsUpgrade(const QString& from, const QString& to) {
    const QUrl a(from), b(to);
    return a.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 &&
           b.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 && !a.host().isEmpty() &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0;
}

} // namespace Downloads

// ---------------------------------------------------------------------------

TDownloadQueue::TDownloadQueue(QObject* parent) : QObject(parent) {
    // The clock runs for the queue's whole life; a run's elapsed time is measured from StartTick,
    // not by restarting the clock.
    Timer.setInterval(250);
    connect(&Timer, &QTimer::timeout, this, &TDownloadQueue::TimerTick);
    Clock.start();
}

TDownloadQueue::~TDownloadQueue() {
    // The jobs are children of the queue, but QObject would free them only after the queue's
    // members are gone, while their callbacks use those members. They are therefore deleted here.
    for (TSlot& slot : Slots) {
        if (!slot.Job) continue;
        slot.Job->Abort();
        delete slot.Job; // a running worker is detached and ends on its own
        slot.Job = nullptr;
    }
}

void TDownloadQueue::SetRows(QList<TDownloadRow> rows) {
    for (TDownloadRow& row : rows) {
        // Ids are not reused, so a job started for a former row finds no row here; its end still
        // updates the counters.
        row.Id = NextRowId++;
        if (row.FetchURL.isEmpty()) row.FetchURL = row.URL;
    }
    RowList = std::move(rows);
    emit RowsChanged();
}

void TDownloadQueue::Sort(int column, bool ascending) {
    PageProperties::SortDownloadRows(RowList, column, ascending);
    emit RowsChanged();
}

int TDownloadQueue::RowIndex(quint64 id) const {
    for (int i = 0; i < RowList.size(); ++i)
        if (RowList[i].Id == id) return i;
    return -1;
}

// Out-of-range indexes and rows without an address are skipped and not counted. A finished or
// stopped row may be queued again and starts with cleared results.
int TDownloadQueue::DownloadRows(const QList<int>& rows) {
    int queued = 0;
    for (int index : rows) {
        if (index < 0 || index >= RowList.size()) continue;
        TDownloadRow& row = RowList[index];
        if (row.URL.isEmpty()) continue;
        // A row still downloading stays with its job.
        if (row.Queued && row.State == 2 && !row.Stopped) continue;
        row.Queued = 1;
        row.State = 0;
        row.LastEnd = 0;
        row.Attempts = 0;
        row.Size = 0;
        row.Position = 0;
        row.Code = 0;
        // An earlier run may have left the https target here. Going back to the row's own address,
        // with Redirected cleared, lets the new run follow the upgrade again.
        row.FetchURL = row.URL;
        row.Redirected = false;
        row.Stopped = false;
        row.Failure.clear();
        row.SavedName.clear();
        ++Items;
        ++Remain;
        ++queued;
    }
    // Each StartNextDownload call starts at most one job, so one call per slot is needed to fill
    // them: of 15 queued rows, 10 can start and 5 wait.
    emit RowsChanged();
    for (int i = 0; i < SlotCount; ++i)
        StartNextDownload();
    emit StatusChanged();
    return queued;
}

// A slot whose job was aborted stays taken until its worker has ended, even though Stop has
// already set Running to 0. That is why StartNextDownload checks this as well as the counter.
int TDownloadQueue::FreeSlot() const {
    for (int i = 0; i < SlotCount; ++i)
        if (!Slots[size_t(i)].Job || Slots[size_t(i)].Job->Available()) return i;
    return -1;
}

void TDownloadQueue::StartNextDownload() {
    if (Remain <= 0) return;
    if (Running >= SlotCount) {
        emit StatusChanged();
        return;
    }
    // The first waiting row in list order is taken, so a sort also changes what is fetched next.
    int rowIndex = -1;
    for (int i = 0; i < RowList.size() && rowIndex < 0; ++i)
        if (RowList[i].Queued && RowList[i].State == 0 && !RowList[i].Stopped) rowIndex = i;
    if (rowIndex < 0) return;
    const int slotIndex = FreeSlot();
    if (slotIndex < 0) {
        emit StatusChanged();
        return;
    }
    // Starting from idle begins a new elapsed time; jobs that join a running queue leave it alone.
    if (Running == 0) {
        StartTick = Clock.elapsed();
        Started = true;
        SetTimer(true);
    }
    ++Running;
    TSlot& slot = Slots[size_t(slotIndex)];
    if (!slot.Job) slot.Job = new TlcURLConnection(this);
    TlcURLConnection* job = slot.Job;
    TDownloadRow& row = RowList[rowIndex];
    QString proxyHost;
    quint16 proxyPort = 0;
    // Looked up afresh for each fetch and for FetchURL, since the system may name another proxy
    // after the move to https.
    Downloads::GetIEProxyHostPort(row.FetchURL, proxyHost, proxyPort);
    job->ProxyHost = proxyHost;
    job->ProxyPort = QString::number(proxyPort);
    job->UserName = UserName;
    job->Password = Password;
    job->CredentialHost = PageHost;
    job->Folder = SaveFolder;
    job->ReadTimeoutMs = ReadTimeoutMs;
    job->OnDone = [this](TlcURLConnection* j) { DownloadDone(j); };
    job->OnProgress = [this](TlcURLConnection* j) { DownloadProgress(j); };
    // The slot's id and the row's state are set before Start, so a report from the job finds its
    // row already marked as running.
    slot.RowId = row.Id;
    row.State = 2;
    job->Start(row.FetchURL);
    emit RowChanged(rowIndex);
    emit StatusChanged();
}

void TDownloadQueue::DownloadProgress(TlcURLConnection* job) {
    // Stop has already closed the rows of aborted jobs; a late report must not write into them.
    if (job->Aborted) return;
    for (const TSlot& slot : Slots) {
        if (slot.Job != job) continue;
        const int index = RowIndex(slot.RowId);
        if (index < 0) return;
        TDownloadRow& row = RowList[index];
        row.Position = job->Position;
        row.Size = job->Size;
        row.Code = job->ResponseCode;
        emit RowChanged(index);
        emit StatusChanged();
        return;
    }
}

void TDownloadQueue::DownloadDone(TlcURLConnection* job) {
    // Stop has already set Running and Remain to 0, so counting its aborted runs here would take
    // them below zero.
    if (job->Aborted) {
        job->TakeBodyFile(); // the partial body goes with it
        return;
    }
    TSlot* slot = nullptr;
    for (TSlot& s : Slots)
        if (s.Job == job) slot = &s;
    if (!slot) return;
    // Lowered before any StartNextDownload call below, which would otherwise find the limit of ten
    // still reached.
    --Running;
    const int index = RowIndex(slot->RowId);
    TDownloadRow* row = index >= 0 ? &RowList[index] : nullptr;

    // An http page that moved to https on its own host is followed once.
    if (row && !row->Redirected && job->ResponseCode >= 300 && job->ResponseCode < 400 &&
        Downloads::IsSameHostHttpsUpgrade(job->URL, job->RedirectTarget)) {
        // The row returns to waiting and Remain stays as it is, since the row has not ended. With
        // Redirected set, a second redirect ends the row with its 3xx code.
        job->TakeBodyFile();
        row->Redirected = true;
        row->FetchURL = job->RedirectTarget;
        row->State = 0;
        row->Position = 0;
        row->Size = 0;
        row->Code = 0;
        emit RowChanged(index);
        for (int i = 0; i < SlotCount; ++i)
            StartNextDownload();
        emit StatusChanged();
        return;
    }

    // Every ended job finishes its row, whatever its result.
    --Remain;
    ++Done;
    if (Remain <= 0) SetTimer(false);
    if (row) {
        row->LastEnd = quint32(Clock.elapsed());
        ++row->Attempts;
        row->State = 1;
        row->Size = job->Size;
        row->Position = job->Position;
        row->Code = job->ResponseCode;
        // Filled in before SaveBody runs, so that a storing error written there is not
        // overwritten.
        row->Failure = job->FailureText;
        if (row->Failure.isEmpty() && job->ResponseCode == 0) row->Failure = QStringLiteral("no response");
    }
    // Only a 2xx answer without a failure is stored. Otherwise the body is taken and dropped at
    // once, which removes its temporary file.
    if (job->ResponseCode >= 200 && job->ResponseCode < 300 && job->FailureText.isEmpty())
        SaveBody(job, row);
    else
        job->TakeBodyFile();
    if (row) emit RowChanged(index);
    for (int i = 0; i < SlotCount; ++i)
        StartNextDownload();
    emit StatusChanged();
}

void TDownloadQueue::SaveBody(TlcURLConnection* job, TDownloadRow* row) {
    // The queue now owns the file: on each early return it is destroyed and, as auto-remove is
    // still on, deleted from disk.
    std::unique_ptr<QTemporaryFile> body = job->TakeBodyFile();
    const auto fail = [row](const QString& why) {
        if (row) row->Failure = why;
    };
    if (!body) return fail(QStringLiteral("nothing received"));
    if (SaveFolder.isEmpty() || !FolderExists(SaveFolder)) return fail(QStringLiteral("the folder is gone"));
    const QString name = Downloads::SafeFileName(row ? row->FileName : PageProperties::RowFileName(job->URL));
    body->close();
    // A file that appears between the check and the rename is never replaced:
    // the rename refuses an existing name, and the next number is tried.
    for (int tries = 0; tries < 100; ++tries) {
        const QString target = Downloads::UniqueTargetPath(SaveFolder, name);
        if (body->rename(target)) {
            // Without this the temporary file object would delete the renamed download when it
            // goes out of scope.
            body->setAutoRemove(false);
            // Temporary files are created for the owner alone; this gives the saved file ordinary
            // read access for others.
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                              QFile::ReadOther);
            if (row) row->SavedName = QFileInfo(target).fileName();
            return;
        }
    }
    fail(QStringLiteral("cannot write the file: %1").arg(body->errorString()));
}

void TDownloadQueue::Stop() {
    // Jobs are marked aborted before the counters are cleared, so their later OnDone calls leave
    // the counters alone. State 1 keeps the stopped rows from being picked again until
    // DownloadRows requeues them.
    for (TSlot& slot : Slots)
        if (slot.Job && slot.Job->Busy()) slot.Job->Abort();
    for (int i = 0; i < RowList.size(); ++i) {
        TDownloadRow& row = RowList[i];
        if (!row.Queued || row.State == 1 || row.Stopped) continue;
        row.Stopped = true;
        row.State = 1;
    }
    Running = 0;
    Remain = 0;
    SetTimer(false);
    emit RowsChanged();
    emit StatusChanged();
}

// Unlike Stop, this leaves rows, counters and the timer as they are.
void TDownloadQueue::AbortAll() {
    for (TSlot& slot : Slots)
        if (slot.Job && slot.Job->Busy()) slot.Job->Abort();
}

QString TDownloadQueue::ElapsedText() const {
    if (!Started) return QString::fromLatin1(Downloads::NotStartedElapsed);
    return Downloads::ElapsedText(Clock.elapsed() - StartTick);
}

void TDownloadQueue::SetTimer(bool on) {
    if (on && !Timer.isActive()) Timer.start();
    if (!on && Timer.isActive()) {
        // One last report follows, so the shown time is that of the end and not of a tick up to
        // 250 ms earlier.
        Timer.stop();
        emit ElapsedChanged(ElapsedText());
    }
}

void TDownloadQueue::TimerTick() {
    emit ElapsedChanged(ElapsedText());
    // Picks the queue up again when rows wait but nothing runs, as when no slot was free at the
    // last attempt.
    if (Running == 0 && Remain > 0) StartNextDownload();
}
