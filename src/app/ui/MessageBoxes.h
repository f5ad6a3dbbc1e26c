#pragma once
// The themed message boxes through which every message and question reaches
// the user. Each box has a kind that sets its title, heading, colour and
// picture, and a "&Help" button that opens its help topic: a full topic
// address, HelpFilePath() + "::/" + a page path, or empty for a Help button
// that opens nothing.

#include <QString>

enum TMessageKind : unsigned char { mkWarning = 0, mkError = 1, mkInformation = 2, mkConfirmation = 3 };

// What every box returns: its first button (Yes, OK or the caller's action),
// its second (No or the caller's refusal), or Cancel, which is also what
// closing the window by its close box gives.
enum TBoxResult : int { brFirst = 6, brSecond = 7, brCancel = 2 };

// One "&OK" button. Returns 6, or 2 when the window is closed.
int ShowMessageBox(TMessageKind kind, const QString& text, const QString& helpTopic);

// "&Yes" and "&No". Returns 6, 7, or 2 when the window is closed.
int ShowYesNoBox(TMessageKind kind, const QString& text, const QString& helpTopic);

// "&Yes", "&No" and "&Cancel". Returns 6, 7 or 2.
int ShowYesNoCancelBox(TMessageKind kind, const QString& text, const QString& helpTopic);

// The caller's three captions, e.g. "&Delete", "Do &Not Delete", "&Cancel":
// 6 for the action, 7 for the refusal, 2 for the cancel caption or a closed
// window.
int ShowChoiceBox(TMessageKind kind, const QString& text, const QString& helpTopic,
                  const QString& actionCaption, const QString& refusalCaption, const QString& cancelCaption);
