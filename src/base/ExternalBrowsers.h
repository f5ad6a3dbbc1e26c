#pragma once
// Opening addresses and programs outside the program.
//
// External browsers are named by service names in BrowserDDEList ("+Name"
// enabled, "-Name" disabled, tried in order). A service stands for one of
// the three configured browser programs:
//   "IExplore"                              -> IExplore path (IE_AppPath)
//   "Mozilla Firebird", "Netscape", "Mozilla" -> Netscape path (Netscape_AppPath)
//   "Opera"                                 -> Opera path (Opera_AppPath)
// (names compared without regard to case); any other name has no program.
// "Opening a conversation" with a service means starting its program with
// the address as its one argument. Nothing is ever run through a shell.
//
// On Linux the three paths are found on PATH:
//   IExplore slot: the Chromium family (chromium, chromium-browser,
//                  google-chrome-stable, google-chrome, microsoft-edge-stable,
//                  microsoft-edge)
//   Netscape slot: the Mozilla family (firefox, firefox-esr, seamonkey)
//   Opera slot:    opera
//
// Starting goes through TExternalLauncher, so tests put a recorder in place
// and no test starts a real browser or touches the desktop.

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

class TExternalLauncher {
public:
    virtual ~TExternalLauncher();
    // Starts program with these arguments, detached; true when it started.
    virtual bool StartProgram(const QString& program, const QStringList& arguments) = 0;
    // Hands the address to the desktop's handler for its scheme.
    virtual bool OpenWithDesktop(const QUrl& url) = 0;
};

// The launcher in use: QProcess::startDetached and QDesktopServices::openUrl
// unless a test installed its own. Passing null puts the default back.
TExternalLauncher& ExternalLauncher();
void SetExternalLauncher(std::unique_ptr<TExternalLauncher> launcher);

// The external browsers in the order they are tried, each "+" or "-" and
// its service name. Program-wide: filled from the settings.
QStringList& BrowserDDEList();
QStringList DefaultBrowserDDEList(); // "+IExplore" ... "+Opera"

// The configured browser programs. Program-wide: the main window keeps them
// equal to its IE_AppPath, Netscape_AppPath and Opera_AppPath settings.
struct TExternalBrowserPaths {
    QString IExplore;
    QString Netscape;
    QString Opera;
};
TExternalBrowserPaths& ExternalBrowserPaths();

// The program of a service name, empty when it has none.
QString BrowserPathForService(const QString& service, const TExternalBrowserPaths& paths);

// What an address given to OpenURLExternal is.
enum class TExternalAddressKind { eakNone, eakWeb, eakMail };
struct TExternalAddress {
    TExternalAddressKind Kind = TExternalAddressKind::eakNone;
    QUrl Url;     // valid for eakWeb (http, https, ftp) and eakMail (mailto)
    QString Text; // as handed out: the trimmed text, "http://" or "mailto:" put in front when needed
};
// Trimmed of blanks and control characters. A text holding "http://",
// "https://" or "www." (any case), or starting with "ftp://", is a web
// address, "http://" put in front unless it names its scheme; else a text with "@" at its second character
// or later is an e-mail address, "mailto:" put in front unless it starts
// with it. Anything that does not then read as an http, https, ftp or
// mailto address with a host (or a recipient), holds "://" after another
// scheme or inside other text, or holds a control character, is none.
TExternalAddress ClassifyExternalAddress(const QString& address);

// One browser to try: the service name and the program it starts.
struct TBrowserCandidate {
    QString Service;
    QString Program;
};
// What OpenURLExternal does with an address: nothing (eakNone); for a web
// address each candidate in turn with the address as its argument, and the
// desktop opener when none started; for an e-mail address the desktop opener.
struct TExternalOpenPlan {
    TExternalAddress Address;
    QList<TBrowserCandidate> Browsers;
};
TExternalOpenPlan PlanOpenURLExternal(const QString& address, const QStringList& ddeList,
                                      const TExternalBrowserPaths& paths);

// Opens a web or e-mail address outside the program, by the program-wide
// browser list and paths. Says what came of it, so that the caller can tell
// the user when nothing could open the address.
enum class TExternalOpenResult {
    eorOpened,       // handed to a browser program or the desktop's handler
    eorNotAnAddress, // not a web or e-mail address: nothing was started
    eorNoProgram     // no browser program and no desktop handler could be started
};
TExternalOpenResult OpenURLExternal(const QString& address);

// Starts the program of the service with the address as its one argument;
// true when it started. False for a service without a program and for an
// address that is not an http, https or ftp address.
bool DdeOpenURL(const QString& service, const QString& address);

// The current page of a running external browser. No browser on this
// platform answers such a request, so the text is always empty.
QString DdeGetBrowserWindowInfo(const QString& service);

// Starts a program with parameters split as a command line splits them
// (quotes group words); no shell sees them. Reports nothing.
void LaunchProgram(const QString& programPath, const QString& parameters);

// The browser programs found on the search path (the PATH variable when
// searchPaths is empty); empty when none is there.
QString FindIExploreExe(const QStringList& searchPaths = {});
QString FindMozillaExe(const QStringList& searchPaths = {});
QString FindOperaExe(const QStringList& searchPaths = {});
TExternalBrowserPaths DetectExternalBrowsers(const QStringList& searchPaths = {});
