/*
 * Decides whether a text is a web or mail address and opens it in a program. OpenURLExternal has
 * PlanOpenURLExternal classify the address and list the browsers to try, then starts them in turn
 * through the current TExternalLauncher and falls back to the desktop. Mail addresses go straight
 * to the desktop. The browser list, the program paths and the launcher are shared by the whole
 * process and must be filled in by the caller; until then web addresses go to the desktop as well.
 */
#include "ExternalBrowsers.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace {

class TDefaultLauncher final : public TExternalLauncher {
public:
    bool StartProgram(const QString& program, const QStringList& arguments) override {
        if (program.isEmpty()) return false;
        // The program runs on by itself; true says only that it started, not that it showed the
        // address.
        return QProcess::startDetached(program, arguments);
    }
    bool OpenWithDesktop(const QUrl& url) override {
        // The desktop services live in the GUI application; without one
        // there is no desktop to hand the address to.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
        return QDesktopServices::openUrl(url);
    }
};

// Null means that no launcher has been installed and the default one is used.
std::unique_ptr<TExternalLauncher>& InstalledLauncher() {
    static std::unique_ptr<TExternalLauncher> launcher;
    return launcher;
}

// Cuts blanks and control characters at both ends only. Those left inside are judged later by the
// address checks.
QString TrimBlanksAndControls(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start).unicode() <= ' ')
        ++start;
    while (end > start && text.at(end - 1).unicode() <= ' ')
        --end;
    return text.mid(start, end - start);
}

bool StartsWithNoCase(const QString& text, const char* prefix) {
    return text.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

bool ContainsNoCase(const QString& text, const char* part) {
    return text.contains(QLatin1String(part), Qt::CaseInsensitive);
}

bool HasControlCharacter(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() < ' ' || c.unicode() == 0x7F; });
}

TExternalAddress WebAddress(const QString& trimmed) {
    TExternalAddress result;
    QString candidate;
    if (StartsWithNoCase(trimmed, "http://") || StartsWithNoCase(trimmed, "https://") ||
        StartsWithNoCase(trimmed, "ftp://")) {
        candidate = trimmed;
    } else if (trimmed.contains(QLatin1String("://"))) {
        // Another scheme, or an address somewhere inside other text: there
        // is no telling what it would open, so it does not go out.
        return result;
    } else {
        candidate = QStringLiteral("http://") + trimmed;
    }
    if (HasControlCharacter(candidate)) return result;
    const QUrl url(candidate, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
         scheme != QLatin1String("ftp")))
        return result;
    result.Kind = TExternalAddressKind::eakWeb;
    result.Url = url;
    result.Text = candidate;
    return result;
}

// Builds a mail address, adding "mailto:" where it is not typed. Both ways the candidate begins
// with these seven characters, which is why the recipients are read from position 7.
TExternalAddress MailAddress(const QString& trimmed) {
    TExternalAddress result;
    const QString candidate =
        StartsWithNoCase(trimmed, "mailto:") ? trimmed : QStringLiteral("mailto:") + trimmed;
    // The recipients, before any "?" of header fields, are one word holding "@".
    const QString recipients = candidate.mid(7).section(QLatin1Char('?'), 0, 0);
    if (!recipients.contains(QLatin1Char('@')) || recipients.contains(QLatin1String("://")) ||
        std::any_of(recipients.begin(), recipients.end(), [](QChar c) { return c.unicode() <= ' '; }) ||
        HasControlCharacter(candidate))
        return result;
    const QUrl url(candidate, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme().toLower() != QLatin1String("mailto")) return result;
    result.Kind = TExternalAddressKind::eakMail;
    result.Url = url;
    result.Text = candidate;
    return result;
}

} // namespace

TExternalLauncher::~TExternalLauncher() = default;

// The reference is good only until the next SetExternalLauncher call, which destroys an installed
// launcher; fetch it anew for each use.
TExternalLauncher& ExternalLauncher() {
    static TDefaultLauncher defaultLauncher;
    auto& installed = InstalledLauncher();
    return installed ? *installed : static_cast<TExternalLauncher&>(defaultLauncher);
}

// Takes ownership and destroys the launcher installed before. Passing null brings the default one
// back.
void SetExternalLauncher(std::unique_ptr<TExternalLauncher> launcher) {
    InstalledLauncher() = std::move(launcher);
}

// Each entry is a mark followed by a service name. An entry marked "-" is passed over, and the
// order is the order of trying. The list starts empty; DefaultBrowserDDEList is not put into it
// here.
QStringList& BrowserDDEList() {
    static QStringList list;
    return list;
}

QStringList DefaultBrowserDDEList() {
    return {QStringLiteral("+IExplore"), QStringLiteral("+Mozilla Firebird"), QStringLiteral("+Netscape"),
            QStringLiteral("+Mozilla"), QStringLiteral("+Opera")};
}

TExternalBrowserPaths& ExternalBrowserPaths() {
    static TExternalBrowserPaths paths;
    return paths;
}

// The whole name must match, in any case. Three service names lead to the same program path, and
// an unknown name gives an empty path, which callers treat as no browser.
QString BrowserPathForService(const QString& service, const TExternalBrowserPaths& paths) {
    auto is = [&](const char* name) {
        return service.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    if (is("IExplore")) return paths.IExplore;
    if (is("Mozilla Firebird") || is("Netscape") || is("Mozilla")) return paths.Netscape;
    if (is("Opera")) return paths.Opera;
    return QString();
}

TExternalAddress ClassifyExternalAddress(const QString& address) {
    const QString trimmed = TrimBlanksAndControls(address);
    if (trimmed.isEmpty()) return TExternalAddress();
    // An ftp address names its scheme, so it is a web address too.
    const bool web = !StartsWithNoCase(trimmed, "mailto:") &&
                     (ContainsNoCase(trimmed, "http://") || ContainsNoCase(trimmed, "https://") ||
                      ContainsNoCase(trimmed, "www.") || StartsWithNoCase(trimmed, "ftp://"));
    if (web) return WebAddress(trimmed);
    if (trimmed.indexOf(QLatin1Char('@')) >= 1) return MailAddress(trimmed);
    return TExternalAddress();
}

// Only plans and starts nothing. Apart from web addresses the plan has no browsers. With the five
// default entries and three different paths set, three candidates result, because the Netscape and
// Mozilla entries repeat the program already listed for Mozilla Firebird.
TExternalOpenPlan PlanOpenURLExternal(const QString& address, const QStringList& ddeList,
                                      const TExternalBrowserPaths& paths) {
    TExternalOpenPlan plan;
    plan.Address = ClassifyExternalAddress(address);
    if (plan.Address.Kind != TExternalAddressKind::eakWeb) return plan;
    QStringList tried;
    for (const QString& entry : ddeList) {
        // An entry of one character has a mark but no name.
        if (entry.size() <= 1 || entry.startsWith(QLatin1Char('-'))) continue;
        const QString service = entry.mid(1);
        const QString program = BrowserPathForService(service, paths);
        // Several services share one program; one that did not start once
        // will not start the second time.
        if (program.isEmpty() || tried.contains(program)) continue;
        tried << program;
        plan.Browsers.append({service, program});
    }
    return plan;
}

TExternalOpenResult OpenURLExternal(const QString& address) {
    const TExternalOpenPlan plan = PlanOpenURLExternal(address, BrowserDDEList(), ExternalBrowserPaths());
    TExternalLauncher& launcher = ExternalLauncher();
    switch (plan.Address.Kind) {
    case TExternalAddressKind::eakNone:
        return TExternalOpenResult::eorNotAnAddress;
    case TExternalAddressKind::eakWeb:
        // The first program that starts ends the search. The address is a single argument in a
        // list and passes through no shell, so special characters in it are not interpreted on the
        // way.
        for (const TBrowserCandidate& browser : plan.Browsers)
            if (launcher.StartProgram(browser.Program, {plan.Address.Text})) return TExternalOpenResult::eorOpened;
        break;
    case TExternalAddressKind::eakMail:
        break;
    }
    return launcher.OpenWithDesktop(plan.Address.Url) ? TExternalOpenResult::eorOpened
                                                      : TExternalOpenResult::eorNoProgram;
}

// Starts just the named browser: the marks in BrowserDDEList are not consulted, and there is no
// fallback to the desktop. Mail addresses are refused.
bool DdeOpenURL(const QString& service, const QString& address) {
    const QString program = BrowserPathForService(service, ExternalBrowserPaths());
    if (program.isEmpty()) return false;
    const TExternalAddress target = ClassifyExternalAddress(address);
    if (target.Kind != TExternalAddressKind::eakWeb) return false;
    return ExternalLauncher().StartProgram(program, {target.Text});
}

QString DdeGetBrowserWindowInfo(const QString& service) {
    Q_UNUSED(service);
    return QString();
}

void LaunchProgram(const QString& programPath, const QString& parameters) {
    if (programPath.isEmpty()) return;
    // The parameters are split at blanks, with double quotes holding a part together: "a b" c
    // gives two arguments. The program path is not split, so it may contain blanks. Whether the
    // start worked is not reported.
    ExternalLauncher().StartProgram(programPath, QProcess::splitCommand(parameters));
}

namespace {

// The order of the names is the preference: an earlier name found in any of the directories wins
// over a later one. With no search paths Qt looks through the PATH of the environment.
QString FindFirstExecutable(const QStringList& names, const QStringList& searchPaths) {
    for (const QString& name : names) {
        const QString found = QStandardPaths::findExecutable(name, searchPaths);
        if (!found.isEmpty()) return found;
    }
    return QString();
}

} // namespace

QString FindIExploreExe(const QStringList& searchPaths) {
    return FindFirstExecutable({"chromium", "chromium-browser", "google-chrome-stable", "google-chrome",
                                "microsoft-edge-stable", "microsoft-edge"},
                               searchPaths);
}

QString FindMozillaExe(const QStringList& searchPaths) {
    return FindFirstExecutable({"firefox", "firefox-esr", "seamonkey"}, searchPaths);
}

QString FindOperaExe(const QStringList& searchPaths) {
    return FindFirstExecutable({"opera"}, searchPaths);
}

// Returns what it finds and leaves ExternalBrowserPaths() unchanged; the caller must assign the
// result there for it to take effect. A browser that is not found has an empty path.
TExternalBrowserPaths DetectExternalBrowsers(const QStringList& searchPaths) {
    TExternalBrowserPaths paths;
    paths.IExplore = FindIExploreExe(searchPaths);
    paths.Netscape = FindMozillaExe(searchPaths);
    paths.Opera = FindOperaExe(searchPaths);
    return paths;
}
