#pragma once
// The splash window shown while the main window is built. It stays at least
// MinimumShowMs from its first show: its close waits, handling events, until
// that time has passed, however quickly the main window was ready.

#include <QElapsedTimer>
#include <QWidget>

class QLabel;

class TSplashForm : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 MinimumShowMs = 2000;

    explicit TSplashForm(QWidget* parent = nullptr);

    // Milliseconds since the first show; -1 before it.
    qint64 ShownFor() const;

    QLabel* Image;
    QLabel* VersionLabel; // "Orvelle v3.1"

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    bool FormCloseQuery();

    QElapsedTimer ShownAt;
};
