#pragma once
// The program's looks: seven built-in themes, each a palette with a style
// sheet drawn from it, and style-sheet files that the user picks. The theme
// engine applies one look to the whole application at a time: a theme file
// when one is set, else the built-in theme of ThemeIndex, else (-1) the
// application's own look as it was when the engine was created.

#include <QList>
#include <QObject>
#include <QPalette>
#include <QString>

#include <array>

struct TBuiltInTheme {
    const char* Name;
    // Palette colours.
    QRgb Window;
    QRgb WindowText;
    QRgb Base;
    QRgb AlternateBase;
    QRgb Text;
    QRgb Button;
    QRgb ButtonText;
    QRgb Highlight;
    QRgb HighlightedText;
    QRgb Light;
    QRgb Dark;
    QRgb Shadow;
    // Bars (menu bar, toolbars, status bar, tab heads) run in a gradient
    // from BarTop to BarBottom; Border frames them.
    QRgb BarTop;
    QRgb BarBottom;
    QRgb Border;
};

inline constexpr int BuiltInThemeCount = 7;
// In menu order: "EclipseOSX", "Luna metal", "Luna Stead", "Luna blue",
// "ProfSkin", "QNX", "Watercolor".
const std::array<TBuiltInTheme, BuiltInThemeCount>& BuiltInThemes();
QPalette ThemePalette(const TBuiltInTheme& theme);
QString ThemeStyleSheet(const TBuiltInTheme& theme);

// The open-file dialog's filter for theme files.
QString ThemeFileFilter();

class TThemeEngine : public QObject {
    Q_OBJECT
public:
    // Remembers the application's palette and style sheet as its own look.
    explicit TThemeEngine(QObject* parent = nullptr);

    int ThemeIndex() const { return FThemeIndex; }
    QString ThemeFile() const { return FThemeFile; }
    // A theme file or a built-in theme is in effect.
    bool HasTheme() const { return !FThemeFile.isEmpty() || FThemeIndex != -1; }

    // -1 for the application's own look, 0 to 6 for a built-in theme, which
    // replaces a theme file. Another number changes nothing and gives false.
    bool SetThemeIndex(int index);
    // Reads a style-sheet file and applies it over the application's own
    // palette; the theme number becomes -1. An empty path drops the theme
    // file, leaving the built-in theme or the own look. A file that cannot be
    // read changes nothing: false, with the reason in *error.
    bool SetThemeFile(const QString& path, QString* error = nullptr);

signals:
    void ThemeChanged();

private:
    void Apply(const QPalette& palette, const QString& styleSheet);

    int FThemeIndex = -1;
    QString FThemeFile;
    QPalette OwnPalette;
    QString OwnStyleSheet;
};

// The items of the "Change Theme to..." menu, rebuilt each time it opens.
struct TThemeMenuItem {
    enum TKind { tmkOpenFile, tmkSeparator, tmkOwnLook, tmkTheme };
    TKind Kind = tmkSeparator;
    QString Caption;
    int Tag = 0;
    bool Checked = false;
};
inline constexpr int OwnLookThemeTag = 999; // "Same as Current Windows Style"
QList<TThemeMenuItem> ThemeMenuItems(const TThemeEngine& engine);
// A theme item was chosen: its tag is a theme number or OwnLookThemeTag.
void RunThemeCommand(TThemeEngine& engine, int tag);
