// Downloads from the local test server: 100 files of 1 MB, ten at a time,
// through the download list beside the same downloads made by a plain
// QNetworkAccessManager loop with ten in flight writing the same files
// ("x_baseline" is the list's time over the loop's). And the resident memory
// while one 1 GB file downloads, beside the memory before it started.

#include "browser/core/DownloadQueue.h"

#include "BenchCommon.h"
#include "support/HttpTestServer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>

namespace {

constexpr int FileCount = 100;
constexpr qint64 FileBytes = 1024 * 1024;

// The replies are set at the first call only: /f0.bin to /f99.bin and the one big file. That call
// also makes the application object, which the event handling below needs, so both benchmarks call
// this before anything else.
THttpTestServer& Server() {
    return BenchCommon::Server("bench_downloads", [](THttpTestServer& server) {
        THttpTestServer::TReply reply;
        reply.GeneratedBodyBytes = FileBytes;
        for (int i = 0; i < FileCount; ++i)
            server.SetReply(QStringLiteral("/f%1.bin").arg(i), reply);
        THttpTestServer::TReply big;
        big.GeneratedBodyBytes = 1024LL * 1024 * 1024;
        server.SetReply(QStringLiteral("/big.bin"), big);
    });
}

// Times the download list alone: the rows are made and set before the timer starts. Each file goes
// in as a page with a single link, turned into a row by PageProperties.
double QueueSeconds() {
    QTemporaryDir dir;
    TDownloadQueue queue;
    queue.SaveFolder = dir.path();
    QList<TDownloadRow> rows;
    for (int i = 0; i < FileCount; ++i) {
        TPageDescription page;
        page.Links.append({Server().Url(QStringLiteral("/f%1.bin").arg(i)).toString(), {}});
        rows.append(PageProperties::DownloadRows(page));
    }
    queue.SetRows(rows);
    // Row numbers 0 to 99, which counts on each page above having given one row.
    QList<int> all;
    for (int i = 0; i < FileCount; ++i)
        all.append(i);
    QElapsedTimer timer;
    timer.start();
    queue.DownloadRows(all);
    // No event loop is running at this point, so events are handled here until the queue has
    // nothing left.
    while (queue.Remain > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return timer.nsecsElapsed() / 1e9;
}

double PlainSeconds() {
    QTemporaryDir dir;
    QNetworkAccessManager manager;
    // Keeps a proxy set on the machine from coming between the loop and the local server.
    manager.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    int next = 0, done = 0;
    QEventLoop loop;
    // Starts the next file, if one is left. Each finished download calls it again, which keeps the
    // number in flight steady until the last ten, whose calls return at once. It is a
    // std::function so that the lambda can call itself by name.
    std::function<void()> startOne = [&] {
        if (next >= FileCount) return;
        const int i = next++;
        auto* file = new QFile(dir.filePath(QStringLiteral("f%1.bin").arg(i)));
        file->open(QIODevice::WriteOnly);
        QNetworkReply* reply = manager.get(QNetworkRequest(Server().Url(QStringLiteral("/f%1.bin").arg(i))));
        // The two pointers are captured by value, as they are locals of a call that has returned
        // by the time data arrives.
        QObject::connect(reply, &QNetworkReply::readyRead, [reply, file] { file->write(reply->readAll()); });
        QObject::connect(reply, &QNetworkReply::finished, [&, reply, file] {
            // Takes whatever is still unread before the file is closed.
            file->write(reply->readAll());
            file->close();
            delete file;
            // The reply is still sending this signal, so it can't be deleted on the spot.
            reply->deleteLater();
            if (++done == FileCount) loop.quit();
            startOne();
        });
    };
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 10; ++i)
        startOne();
    loop.exec();
    return timer.nsecsElapsed() / 1e9;
}

// Each round runs the plain loop and then the list, but only the list's time is reported; the loop
// shows up in the counters.
void BM_Download100Files(benchmark::State& state) {
    Server();
    double queueTotal = 0, plainTotal = 0;
    for (auto _ : state) {
        const double plain = PlainSeconds();
        const double queued = QueueSeconds();
        state.SetIterationTime(queued);
        queueTotal += queued;
        plainTotal += plain;
    }
    const double mb = double(FileCount) * FileBytes / (1024.0 * 1024.0) * state.iterations();
    state.counters["list_MBps"] = mb / queueTotal;
    state.counters["plain_MBps"] = mb / plainTotal;
    // Above 1 the list is the faster: 2.0 s for the loop against 1.6 s for the list gives 1.25.
    state.counters["throughput_x_plain"] = plainTotal / queueTotal;
}
BENCHMARK(BM_Download100Files)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Reads the figure from a line such as "VmRSS: 5120 kB", here 5120; 0 if the file can't be opened
// or has no such line.
qint64 ResidentKB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

void BM_Download1GB(benchmark::State& state) {
    Server();
    for (auto _ : state) {
        QTemporaryDir dir;
        const qint64 idle = ResidentKB();
        // Starting from idle keeps the difference reported below from going negative.
        qint64 peak = idle;
        TlcURLConnection job;
        job.Folder = dir.path();
        bool done = false;
        job.OnDone = [&](TlcURLConnection*) { done = true; };
        QTimer sampler;
        // Runs from the same event handling as the download, about every 20 ms, so a short peak
        // between two samples goes unseen.
        QObject::connect(&sampler, &QTimer::timeout, [&] { peak = std::max(peak, ResidentKB()); });
        sampler.start(20);
        QElapsedTimer timer;
        timer.start();
        job.Start(Server().Url(QStringLiteral("/big.bin")).toString());
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        state.counters["idle_MB"] = idle / 1024.0;
        state.counters["rss_above_idle_MB"] = (peak - idle) / 1024.0;
        state.counters["code"] = job.ResponseCode;
        // Read while dir still exists, as the folder is removed at the end of the round; a
        // complete download shows 1024.
        state.counters["file_MB"] = QFileInfo(job.BodyFile()).size() / (1024.0 * 1024.0);
    }
}
BENCHMARK(BM_Download1GB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
