// The link checker over 2,000 bookmarks against the local test server, which
// answers each request after 50 ms, beside the ideal: 2,000 x 50 ms divided
// by the number of requests the checker runs at once ("x_ideal"). Every
// address is on the one test host, so the run also shows that the checker
// gets past the six connections one network manager opens to a host.

#include "organizer/core/LinkChecker.h"

#include "BenchCommon.h"
#include "support/HttpTestServer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

constexpr int Links = 2000;
constexpr int AnswerDelayMs = 50;

THttpTestServer& Server() {
    return BenchCommon::Server("bench_linkcheck", [](THttpTestServer& server) {
        THttpTestServer::TReply reply;
        reply.HeaderDelayMs = AnswerDelayMs;
        reply.Body = "fine";
        server.SetReply(QStringLiteral("/page"), reply);
    });
}

// One whole run of the checker over the list: its seconds, and how many
// rows ended with "OK".
double CheckSeconds(int maxConcurrent, int& ok) {
    TURLTree list;
    for (int i = 0; i < Links; ++i) {
        TURLData row;
        row.SiteURL = Server().Url(QStringLiteral("/page?link=%1").arg(i)).toEncoded();
        list.AddChild(nullptr, row);
    }
    list.MultiSelect = true;
    list.SelectAll();
    TLinkChecker checker;
    checker.Fetcher().MaxConcurrent = maxConcurrent;
    checker.FillFromSelection(list);
    QEventLoop loop;
    QObject::connect(&checker, &TLinkChecker::CountsChanged, &loop, [&loop](int requested, int completed) {
        if (completed >= requested) loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(10 * 60 * 1000);
    QElapsedTimer clock;
    clock.start();
    checker.Start();
    if (checker.CanStop()) loop.exec();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    ok = 0;
    for (const TLinkCheckRow& row : checker.Rows())
        ok += row.StatusCode == 200;
    return seconds;
}

void BM_LinkCheck2000(benchmark::State& state) {
    Server();
    const int concurrent = LinkCheck::DefaultMaxConcurrent;
    double seconds = 0;
    int ok = 0;
    for (auto _ : state)
        seconds = CheckSeconds(concurrent, ok);
    const double ideal = double(Links) * AnswerDelayMs / 1000.0 / concurrent;
    state.counters["seconds"] = seconds;
    state.counters["ideal_seconds"] = ideal;
    state.counters["x_ideal"] = seconds / ideal;
    state.counters["ok_rows"] = ok;
}

} // namespace

BENCHMARK(BM_LinkCheck2000)->Unit(benchmark::kMillisecond)->Iterations(1);
