// The built-in browser's pages beside bare web views loading the same local
// pages in the same run: time from Go to the last load finished for 20
// pages, resident memory of 20 open pages (the program and its engine
// processes), memory after 100 pages opened and closed in turn against the
// figure after the first 10, and the longest stall of the window's event
// loop while 20 pages load.

#include "app/ui/BookmarksForm.h"
#include "browser/ui/WebControl.h"
#include "platform/AppPaths.h"
#include "platform/SettingsStore.h"

#include "support/HttpTestServer.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

// Each benchmark runs the program's form and a set of plain web views through the same page
// sequence, except the open-and-close one, which compares the form with its own earlier state.
// TSite serves the pages from inside this process, so the loops that wait for a load also have to
// keep the server answering. TOrvelle and TBare offer the same Open(i), and a benchmark builds
// one, opens pages, spins the event loop until the loads end, then reads a clock, the process
// tree's memory or a stall meter. Report turns the pair of figures into counters and a ratio. Site
// must be set before any Open.
constexpr int Pages = 20;

// Resident memory of this process and every process below it, in KiB.
qint64 TreeRssKiB(qint64 pid) {
    qint64 total = 0;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:")) total += line.mid(6).trimmed().split(' ').value(0).toLongLong();
    // The kernel lists children under the thread that started them, so reading only the main
    // thread's list would miss processes started from other threads.
    QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task + QStringLiteral("/children")));
        if (!children.open(QIODevice::ReadOnly)) continue;
        // A thread without children gives one empty piece after the split, which has to be skipped
        // or it would be read as process 0.
        for (const QByteArray& child : children.readAll().simplified().split(' '))
            if (!child.isEmpty()) total += TreeRssKiB(child.toLongLong());
    }
    return total;
}

qint64 RssKiB() {
    return TreeRssKiB(QCoreApplication::applicationPid());
}

// One turn of an event loop, deferred deletes included, as the program's
// own loop runs them.
void Turn() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // processEvents called by hand leaves deleteLater objects waiting, so without this line closed
    // pages would stay in memory and count in the figures.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Spin(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        Turn();
}

// The condition is tested before the first turn, so one that already holds costs nothing. False
// means the time ran out.
bool WaitFor(const std::function<bool()>& done, int ms = 60000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        Turn();
    }
    return true;
}

// The event loop's longest gap between two ticks of a 5 ms timer.
struct TStallMeter {
    QTimer Ticker;
    QElapsedTimer Clock;
    qint64 Last = 0;
    qint64 Longest = 0;
    TStallMeter() {
        Ticker.setInterval(5);
        QObject::connect(&Ticker, &QTimer::timeout, [this] {
            const qint64 now = Clock.elapsed();
            // With ticks at 5, 10 and 90 ms the gaps are 5, 5 and 80, so Longest ends at 80. An
            // idle loop therefore reads about 5, not 0, and a stall counts only once the next tick
            // arrives.
            Longest = std::max(Longest, now - Last);
            Last = now;
        });
        Clock.start();
        Ticker.start();
    }
};

struct TSite {
    THttpTestServer Server;
    TSite() {
        QImage picture(120, 80, QImage::Format_RGB32);
        picture.fill(QColor(60, 140, 80));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        Server.SetReply("/leaf.png", 200, png, {{"Content-Type", "image/png"}});
        // The pages are /p0 to /p99, each linking to the next and the last back to /p0. They share
        // one picture, and an index passed to Open must stay below 100.
        for (int i = 0; i < 100; ++i) {
            QByteArray body = "<html><head><title>Garden journal " + QByteArray::number(i) +
                              "</title><style>body{font-family:sans-serif;margin:2em}</style></head><body><h1>Entry " +
                              QByteArray::number(i) + "</h1>";
            for (int p = 0; p < 30; ++p)
                body += "<p>Planting notes, row " + QByteArray::number(p) +
                        ": tomatoes, beans and <a href='/p" + QByteArray::number((i + 1) % 100) + "'>the next bed</a>.</p>";
            body += "<img src='/leaf.png'></body></html>";
            Server.SetReply(QStringLiteral("/p%1").arg(i), 200, body, {{"Content-Type", "text/html"}});
        }
    }
    QString Url(int i) const { return Server.Url(QStringLiteral("/p%1").arg(i)).toString(); }
};

TSite* Site = nullptr;

// ---- The program's pages

struct TOrvelle {
    // Declared before Form so that it outlives it: the form is built after the settings are
    // written and destroyed while the environment still stands.
    TTestEnvironment Env;
    std::unique_ptr<TBookmarksForm> Form;
    TOrvelle() {
        const QString key = QStringLiteral("Software\\Orvelle 3.00");
        Env.Settings().WriteBool(key, "ShowAppTipsOnStartup", false);
        Env.Settings().WriteBool(key, "CheckDefBrowserAtStart", false);
        Env.Settings().WriteBool(key, "OrvelleBrowserShown", true);
        Form = std::make_unique<TBookmarksForm>(QStringList{});
        Form->resize(1200, 800);
        Form->show();
        // Waits for the form's first page to settle, which keeps the program's own start out of
        // whatever the caller times next.
        WaitFor([this] { return Form->ActiveBrowser() && !Form->ActiveBrowser()->Busy(); });
    }
    void Open(int i) {
        Form->NewBlankPageClick();
        Form->UsersURL->setEditText(Site->Url(i));
        Form->BrowserGoClick();
    }
    bool AllLoaded() const {
        // A page that is idle but has no address yet has not begun its load, so it counts as
        // unfinished. Records that are not live are passed over, and an empty list counts as
        // loaded.
        for (const TWBData& record : Form->BrowserPageList)
            if (record.Live() && (record.Control->Busy() || record.Control->Address() == QString())) return false;
        return true;
    }
};

// ---- Bare views: the same pages in plain web views, one profile

struct TBare {
    // A fresh store on disk each time, as the program's pages get in their
    // fresh test environment: neither side starts with a warm cache.
    QTemporaryDir Storage;
    QWidget Window;
    QWebEngineProfile* Profile;
    QList<QWebEngineView*> Views;
    int Finished = 0;
    // The profile is a child of Window, so Window has to be declared before it. Storage comes
    // first of all and its directory is removed only after the profile is gone.
    TBare() : Profile(new QWebEngineProfile(QStringLiteral("Bare"), &Window)) {
        Profile->setPersistentStoragePath(Storage.path());
        Profile->setCachePath(Storage.path() + QStringLiteral("/Cache"));
        Window.resize(1200, 800);
        Window.show();
    }
    ~TBare() {
        // The views own their pages, and a page must go before its profile. Left to Window, the
        // children would be deleted in order of creation, the profile first.
        qDeleteAll(Views);
    }
    void Open(int i) {
        for (QWebEngineView* view : Views)
            view->hide();
        auto* view = new QWebEngineView(&Window);
        view->setPage(new QWebEnginePage(Profile, view));
        view->setGeometry(0, 60, 1200, 740);
        // Counts loads that ended, failed ones too, since the signal's success flag is not looked
        // at. Connected before load() so no finish is missed.
        QObject::connect(view, &QWebEngineView::loadFinished, [this] { ++Finished; });
        view->show();
        view->load(QUrl(Site->Url(i)));
        Views << view;
    }
};

// The ratio is the program's figure over the baseline, so above 1 means the program costs more; a
// zero baseline gives 0 instead of a division. A later call overwrites the counters, so calls
// inside a loop leave the last iteration's figures.
void Report(benchmark::State& state, double figure, double baseline, const char* unit) {
    state.counters[unit] = figure;
    state.counters[std::string("baseline_") + unit] = baseline;
    state.counters["ratio"] = baseline > 0 ? figure / baseline : 0;
}

void BM_GoToLoaded20(benchmark::State& state) {
    double bareTotal = 0, ownTotal = 0;
    int round = 0;
    for (auto _ : state) {
        double bareMs = 0, ownMs = 0;
        const auto runBare = [&] {
            // The clock starts after the fixture is built, and the fixture is destroyed when the
            // lambda returns, so the two sides never have their pages open together.
            TBare bare;
            QElapsedTimer clock;
            clock.start();
            for (int i = 0; i < Pages; ++i)
                bare.Open(i);
            WaitFor([&] { return bare.Finished >= Pages; });
            bareMs = clock.elapsed();
        };
        const auto runOwn = [&] {
            TOrvelle own;
            QElapsedTimer clock;
            clock.start();
            for (int i = 0; i < Pages; ++i)
                own.Open(i);
            WaitFor([&] { return own.AllLoaded(); });
            ownMs = clock.elapsed();
        };
        // Turn about, so neither side always runs on a warmer engine.
        if (round++ % 2 == 0) {
            runBare();
            runOwn();
        } else {
            runOwn();
            runBare();
        }
        bareTotal += bareMs;
        ownTotal += ownMs;
        state.SetIterationTime(ownMs / 1000.0);
    }
    Report(state, ownTotal / round, bareTotal / round, "ms");
}

void BM_Memory20(benchmark::State& state) {
    for (auto _ : state) {
        double bareKiB = 0, ownKiB = 0;
        {
            // Lets pending deletes and exiting processes settle before the starting figure is
            // read; memory released later would be subtracted from what the pages added.
            Spin(500);
            const qint64 before = RssKiB();
            TBare bare;
            for (int i = 0; i < Pages; ++i)
                bare.Open(i);
            WaitFor([&] { return bare.Finished >= Pages; });
            Spin(1000);
            bareKiB = double(RssKiB() - before);
        }
        {
            Spin(1000);
            const qint64 before = RssKiB();
            TOrvelle own;
            for (int i = 0; i < Pages; ++i)
                own.Open(i);
            WaitFor([&] { return own.AllLoaded(); });
            Spin(1000);
            ownKiB = double(RssKiB() - before);
        }
        // The result here is memory, not time, but manual timing needs a value for each iteration,
        // so a fixed second is given. The same holds for the open-and-close benchmark.
        state.SetIterationTime(1);
        Report(state, ownKiB / 1024, bareKiB / 1024, "MiB_added");
    }
}

void BM_OpenClose100(benchmark::State& state) {
    for (auto _ : state) {
        TOrvelle own;
        // This page stays open throughout, so closing the current page in the loop does not empty
        // the browser.
        own.Open(0);
        qint64 afterTen = 0;
        for (int i = 1; i <= 100; ++i) {
            // Runs through /p1 to /p99 and ends on /p0. The reading at i == 10 already includes
            // start-up and first-use costs, so a final ratio near 1 means the next 90 pages left
            // little behind.
            own.Open(i % 100);
            WaitFor([&] { return own.AllLoaded(); });
            own.Form->CloseCurrentPageClick();
            Spin(30);
            if (i == 10) {
                Spin(1000);
                afterTen = RssKiB();
            }
        }
        Spin(1000);
        const qint64 afterHundred = RssKiB();
        state.SetIterationTime(1);
        Report(state, afterHundred / 1024.0, afterTen / 1024.0, "MiB");
    }
}

void BM_LongestStall20(benchmark::State& state) {
    for (auto _ : state) {
        double bareMs = 0, ownMs = 0;
        {
            TBare bare;
            bare.Open(0); // the engine's first page starts its processes
            WaitFor([&] { return bare.Finished >= 1; });
            TStallMeter meter;
            // One page a turn, as a user opens them.
            for (int i = 1; i <= Pages; ++i)
                QTimer::singleShot(i * 40, [&bare, i] { bare.Open(i); });
            // One more than Pages, because the page opened before the meter started is counted in
            // Finished too.
            WaitFor([&] { return bare.Finished >= Pages + 1; });
            bareMs = double(meter.Longest);
        }
        {
            TOrvelle own;
            TStallMeter meter;
            int opened = 0;
            for (int i = 1; i <= Pages; ++i)
                QTimer::singleShot(i * 40, [&own, &opened, i] {
                    own.Open(i);
                    ++opened;
                });
            // AllLoaded alone could be true before the first timer fires at 40 ms, or between two
            // openings, so the wait also requires that all 20 pages have been opened, the last at
            // 800 ms.
            WaitFor([&] { return opened == Pages && own.AllLoaded(); });
            ownMs = double(meter.Longest);
        }
        state.SetIterationTime(ownMs / 1000.0);
        Report(state, ownMs, bareMs, "stall_ms");
    }
}

} // namespace

// The even count gives each side two runs in first place and two in second.
BENCHMARK(BM_GoToLoaded20)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memory20)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenClose100)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongestStall20)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt reads this attribute when the application object is created, so it has to be set before
    // the next line.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    TSite site;
    Site = &site;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Site = nullptr;
    return 0;
}
