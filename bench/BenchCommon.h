#pragma once
// What several benchmarks set up alike: the one Qt application object a
// program needs, the tests' local HTTP server started on it, and the manual
// timing of one measured step with its set-up and tear-down left outside the
// figure.

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>

namespace BenchCommon {

// The program's application object, made at the first call.
inline QCoreApplication& App(const char* programName) {
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(programName), nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// The mean seconds of each measured step, by name, for the figures printed
// beside their baselines after the run.
inline std::map<std::string, double>& Seconds() {
    static std::map<std::string, double> seconds;
    return seconds;
}

// Times work(*setUp()) alone, once untimed first to warm the allocator;
// the context made by setUp is freed outside the figure.
template <class TSetUp, class TWork>
void Measure(benchmark::State& state, const std::string& name, TSetUp setUp, TWork work) {
    {
        auto context = setUp();
        work(*context);
    }
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        auto context = setUp();
        const auto start = std::chrono::steady_clock::now();
        work(*context);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
        ++runs;
        context.reset();
    }
    Seconds()[name] = total / std::max(runs, 1);
}

} // namespace BenchCommon

// Only for the programs that link the tests' support library.
#if __has_include("support/HttpTestServer.h")
#include "support/HttpTestServer.h"

#include <functional>

namespace BenchCommon {

// The tests' local HTTP server, started once on the application of
// programName and given its replies by configure.
inline THttpTestServer& Server(const char* programName, const std::function<void(THttpTestServer&)>& configure) {
    static THttpTestServer* server = [&] {
        App(programName);
        auto* started = new THttpTestServer;
        configure(*started);
        return started;
    }();
    return *server;
}

} // namespace BenchCommon
#endif
