#pragma once
// A launcher that starts nothing and records what would have left the
// program: the programs with their arguments, and the addresses handed to the
// desktop. TInstalledLauncher puts one in place for its lifetime and the
// program's own launcher back at its end.

#include "base/ExternalBrowsers.h"

#include <QStringList>
#include <QUrl>
#include <memory>

class TRecordingLauncher final : public TExternalLauncher {
public:
    bool StartProgram(const QString& program, const QStringList& arguments) override {
        Started << program + u' ' + arguments.join(u' ');
        return ProgramsStart;
    }
    bool OpenWithDesktop(const QUrl& url) override {
        Opened << url.toString();
        return true;
    }
    bool ProgramsStart = false; // what StartProgram answers
    QStringList Started;        // "program arguments", in order
    QStringList Opened;         // addresses, in order
};

class TInstalledLauncher {
public:
    TInstalledLauncher() {
        auto launcher = std::make_unique<TRecordingLauncher>();
        Launcher = launcher.get();
        SetExternalLauncher(std::move(launcher));
    }
    ~TInstalledLauncher() { SetExternalLauncher(nullptr); }
    TInstalledLauncher(const TInstalledLauncher&) = delete;
    TInstalledLauncher& operator=(const TInstalledLauncher&) = delete;
    TRecordingLauncher* operator->() const { return Launcher; }

private:
    TRecordingLauncher* Launcher = nullptr;
};
