/*
 * Gives the application its look: a built-in colour set, a style sheet read from a file, or the
 * look it had when the engine was created. A built-in entry becomes a palette and a style sheet
 * filled from the same colours; TThemeEngine puts both on the application in one place and then
 * signals the change. The engine keeps the current choice as an index and a file path, and
 * choosing one resets the other. The menu functions list the choices with the current one ticked
 * and turn a chosen tag back into an index.
 */
#include "controls/Themes.h"

#include <QApplication>
#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace {

// Style sheets are small; anything far larger is not one.
constexpr qint64 MaxThemeFileSize = 4 * 1024 * 1024;

// Field order: name; window, window text, base, alternate base, text, button,
// button text, highlight, highlighted text, light, dark, shadow; bar top, bar
// bottom, border.
constexpr std::array<TBuiltInTheme, BuiltInThemeCount> Themes = {{
    {"EclipseOSX", 0xe8e8e8, 0x1a1a1a, 0xffffff, 0xf2f5fa, 0x1a1a1a, 0xf0f0f0, 0x1a1a1a, 0x3875d7, 0xffffff,
     0xffffff, 0xa0a0a0, 0x5a5a5a, 0xf8f8f8, 0xd6d6d6, 0x9c9c9c},
    {"Luna metal", 0xe6e6ee, 0x202030, 0xffffff, 0xf0f0f6, 0x202030, 0xeeeef3, 0x202030, 0x7c82a6, 0xffffff,
     0xffffff, 0x9d9fb4, 0x55576a, 0xf4f4f8, 0xc6c7d6, 0x8e90a8},
    {"Luna Stead", 0xece9d8, 0x2a2a1a, 0xffffff, 0xf4f3e8, 0x2a2a1a, 0xf3f2e6, 0x2a2a1a, 0x8a9a5b, 0xffffff,
     0xffffff, 0xaca899, 0x5e5c4e, 0xf7f6ea, 0xd2d6b2, 0x8f9970},
    {"Luna blue", 0xece9d8, 0x000000, 0xffffff, 0xf1f5fc, 0x000000, 0xf4f3ee, 0x000000, 0x316ac5, 0xffffff,
     0xffffff, 0xaca899, 0x404040, 0xe3effe, 0x9ebdf3, 0x0a246a},
    {"ProfSkin", 0x3c3f41, 0xdcdcdc, 0x2b2b2b, 0x333537, 0xdcdcdc, 0x4b4e51, 0xe6e6e6, 0x4a88c7, 0xffffff,
     0x5c6064, 0x26282a, 0x101112, 0x4e5255, 0x36393b, 0x222425},
    {"QNX", 0xd4d4d4, 0x000000, 0xf8f8f8, 0xe8ecf0, 0x000000, 0xcbcbcb, 0x000000, 0x46689a, 0xffffff,
     0xf4f4f4, 0x8c8c8c, 0x3a3a3a, 0xe8e8e8, 0xb4b4b4, 0x7a7a7a},
    {"Watercolor", 0xeef0f8, 0x26304a, 0xfcfcff, 0xf2f4fc, 0x26304a, 0xe5e9f7, 0x26304a, 0x8aa2d6, 0xffffff,
     0xffffff, 0xa9b3d2, 0x5d6686, 0xf6f7fd, 0xd3dbf1, 0xa2aed4},
}};

// QColor ignores the alpha byte here, so 0xe8e8e8 gives "#e8e8e8", the form a style sheet takes.
QString Hex(QRgb rgb) {
    return QColor(rgb).name();
}

} // namespace

const std::array<TBuiltInTheme, BuiltInThemeCount>& BuiltInThemes() {
    return Themes;
}

// Roles without a field of their own are derived from the others. For EclipseOSX, Mid is Dark
// 0xa0a0a0 made 120 percent as bright, which is 0xc0c0c0, and Midlight is Button 0xf0f0f0 at 110
// percent, which runs over the top and ends as white.
QPalette ThemePalette(const TBuiltInTheme& theme) {
    QPalette palette;
    const auto set = [&palette](QPalette::ColorRole role, QRgb rgb) { palette.setColor(role, QColor(rgb)); };
    set(QPalette::Window, theme.Window);
    set(QPalette::WindowText, theme.WindowText);
    set(QPalette::Base, theme.Base);
    set(QPalette::AlternateBase, theme.AlternateBase);
    set(QPalette::Text, theme.Text);
    set(QPalette::Button, theme.Button);
    set(QPalette::ButtonText, theme.ButtonText);
    set(QPalette::Highlight, theme.Highlight);
    set(QPalette::HighlightedText, theme.HighlightedText);
    set(QPalette::Light, theme.Light);
    set(QPalette::Midlight, QColor(theme.Button).lighter(110).rgb());
    set(QPalette::Mid, QColor(theme.Dark).lighter(120).rgb());
    set(QPalette::Dark, theme.Dark);
    set(QPalette::Shadow, theme.Shadow);
    set(QPalette::ToolTipBase, theme.Base);
    set(QPalette::ToolTipText, theme.Text);
    set(QPalette::PlaceholderText, theme.Dark);
    set(QPalette::BrightText, theme.HighlightedText);
    set(QPalette::Link, theme.Highlight);
    // Disabled text fades towards the window colour.
    const QColor faded = QColor(theme.Dark);
    // These must follow the calls above: setting a role without naming a group writes it for the
    // disabled group too and would overwrite the faded colour.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, faded);
    palette.setColor(QPalette::Disabled, QPalette::Text, faded);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, faded);
    return palette;
}

// Fills the colours of the theme into a fixed sheet with @name placeholders. The alternate base
// and shadow colours have no placeholder and reach the application only through the palette.
QString ThemeStyleSheet(const TBuiltInTheme& theme) {
    const QString sheet = QStringLiteral(R"(
QMenuBar, QToolBar, QStatusBar {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @barTop, stop:1 @barBottom);
    color: @windowText;
}
QToolBar { border-bottom: 1px solid @border; spacing: 2px; }
QStatusBar { border-top: 1px solid @border; }
QMenuBar::item { background: transparent; padding: 3px 8px; }
QMenuBar::item:selected, QMenu::item:selected { background: @highlight; color: @highlightedText; }
QMenu { background: @base; color: @text; border: 1px solid @border; }
QMenu::separator { height: 1px; background: @border; margin: 3px 6px; }
QToolButton { border: 1px solid transparent; border-radius: 3px; padding: 2px; }
QToolButton:hover { border-color: @border; background: @barTop; }
QToolButton:pressed, QToolButton:checked { background: @barBottom; border-color: @border; }
QTabBar::tab {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @barTop, stop:1 @barBottom);
    color: @windowText; border: 1px solid @border; padding: 3px 10px; margin-right: 1px;
}
QTabBar::tab:selected { background: @window; border-bottom-color: @window; }
QHeaderView::section {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @barTop, stop:1 @barBottom);
    color: @windowText; border: none; border-right: 1px solid @border; border-bottom: 1px solid @border;
    padding: 2px 4px;
}
QPushButton {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @light, stop:1 @button);
    color: @buttonText; border: 1px solid @border; border-radius: 3px; padding: 3px 12px;
}
QPushButton:hover { border-color: @highlight; }
QPushButton:pressed { background: @barBottom; }
QPushButton:disabled { color: @dark; }
QToolTip { background: @base; color: @text; border: 1px solid @border; }
)");
    // The keys must match the names used in the sheet exactly. A name that is not here would look
    // up as 0 and come out as black, without any error.
    const QHash<QString, QRgb> colours = {
        {QStringLiteral("window"), theme.Window},
        {QStringLiteral("windowText"), theme.WindowText},
        {QStringLiteral("base"), theme.Base},
        {QStringLiteral("text"), theme.Text},
        {QStringLiteral("button"), theme.Button},
        {QStringLiteral("buttonText"), theme.ButtonText},
        {QStringLiteral("highlight"), theme.Highlight},
        {QStringLiteral("highlightedText"), theme.HighlightedText},
        {QStringLiteral("light"), theme.Light},
        {QStringLiteral("dark"), theme.Dark},
        {QStringLiteral("barTop"), theme.BarTop},
        {QStringLiteral("barBottom"), theme.BarBottom},
        {QStringLiteral("border"), theme.Border},
    };
    // Takes the longest run of word characters, so "@windowText" is looked up whole; replacing
    // "@window" as plain text would leave a stray "Text" behind the colour.
    static const QRegularExpression placeholder(QStringLiteral("@(\\w+)"));
    QString result;
    qsizetype done = 0;
    // Copies the text between placeholders unchanged and puts the colour in place of each match;
    // done is the end of the last one. In "color: @text;" the match stops before the semicolon,
    // which is copied with the next stretch.
    for (const QRegularExpressionMatch& match : placeholder.globalMatch(sheet)) {
        result += QStringView(sheet).mid(done, match.capturedStart() - done);
        result += Hex(colours.value(match.captured(1)));
        done = match.capturedEnd();
    }
    result += QStringView(sheet).mid(done);
    return result.trimmed();
}

QString ThemeFileFilter() {
    return QStringLiteral("Theme style sheets (*.qss);;All files (*)");
}

// Remembers the palette and style sheet in force at this moment as the program's own look. The
// engine must therefore be created before any theme is applied, or that theme would be what index
// -1 brings back.
TThemeEngine::TThemeEngine(QObject* parent)
    : QObject(parent), OwnPalette(QApplication::palette()),
      OwnStyleSheet(qApp ? qApp->styleSheet() : QString()) {}

// The signal comes last, so receivers already find the new palette and sheet. Callers set the
// index and file before calling, so receivers can ask the engine for the current choice as well.
void TThemeEngine::Apply(const QPalette& palette, const QString& styleSheet) {
    QApplication::setPalette(palette);
    if (qApp) qApp->setStyleSheet(styleSheet);
    emit ThemeChanged();
}

// Takes -1 for the own look or a position in the built-in table. Any other index is refused before
// anything changes.
bool TThemeEngine::SetThemeIndex(int index) {
    if (index < -1 || index >= BuiltInThemeCount) return false;
    FThemeIndex = index;
    FThemeFile.clear();
    if (index == -1)
        Apply(OwnPalette, OwnStyleSheet);
    else
        Apply(ThemePalette(Themes[size_t(index)]), ThemeStyleSheet(Themes[size_t(index)]));
    return true;
}

// Nothing is changed until the whole file has been read, so a failure leaves the current look as
// it was.
bool TThemeEngine::SetThemeFile(const QString& path, QString* error) {
    if (path.isEmpty()) {
        if (FThemeFile.isEmpty()) return true;
        // While a file is in use the index is -1, so this goes back to the program's own look.
        return SetThemeIndex(FThemeIndex);
    }
    QFile file(path);
    const auto fail = [&](const QString& reason) {
        // Both values are filled in by one call, so a file name that itself contains "%2" is shown
        // as it is.
        if (error)
            *error = QStringLiteral("The theme file \"%1\" could not be read: %2")
                         .arg(QFileInfo(path).fileName(), reason);
        return false;
    };
    if (!file.open(QIODevice::ReadOnly)) return fail(file.errorString());
    if (file.size() > MaxThemeFileSize) return fail(QStringLiteral("it is too large for a style sheet"));
    // The size reported above may be out of date or unknown, so one byte more than the limit is
    // asked for. A file of exactly 4194304 bytes passes; a 4194305th byte shows that it is too
    // large.
    const QByteArray bytes = file.read(MaxThemeFileSize + 1);
    if (file.error() != QFileDevice::NoError) return fail(file.errorString());
    if (bytes.size() > MaxThemeFileSize) return fail(QStringLiteral("it is too large for a style sheet"));

    FThemeIndex = -1;
    FThemeFile = path;
    // The sheet is laid over the own palette, so no colours of a built-in theme chosen earlier
    // remain under it.
    Apply(OwnPalette, QString::fromUtf8(bytes));
    return true;
}

// A theme from a file also has index -1, so the own look is ticked only when no file is set
// either; with a file in use no row is ticked. The open and separator rows carry tag 0, which is
// also the tag of the first theme, so the kind of a row must be looked at before its tag.
QList<TThemeMenuItem> ThemeMenuItems(const TThemeEngine& engine) {
    QList<TThemeMenuItem> items;
    items.append({TThemeMenuItem::tmkOpenFile, QStringLiteral("Open Theme From File..."), 0, false});
    items.append({TThemeMenuItem::tmkSeparator, QString(), 0, false});
    items.append({TThemeMenuItem::tmkOwnLook, QStringLiteral("Same as Current Windows Style"),
                  OwnLookThemeTag, engine.ThemeFile().isEmpty() && engine.ThemeIndex() == -1});
    items.append({TThemeMenuItem::tmkSeparator, QString(), 0, false});
    for (int i = 0; i < BuiltInThemeCount; ++i)
        items.append({TThemeMenuItem::tmkTheme, QString::fromLatin1(Themes[size_t(i)].Name), i,
                      engine.ThemeIndex() == i});
    return items;
}

// Meant for the tags of the own look and theme rows. A tag outside the table is refused by
// SetThemeIndex and leaves the look alone.
void RunThemeCommand(TThemeEngine& engine, int tag) {
    engine.SetThemeIndex(tag == OwnLookThemeTag ? -1 : tag);
}
