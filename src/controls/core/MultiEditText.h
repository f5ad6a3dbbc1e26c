#pragma once
// What the typed edit box does with its text, apart from the widget: which
// typed characters each input type takes, how the text reads as a number or
// a date, how values are written back, how the text is rewritten when the
// box is left, and the steps of the arrow and page keys.

#include "base/FormatSettings.h"

#include <QChar>
#include <QString>

#include <optional>

// In this order (0 to 5).
enum TMultiEditInputType { meString, meDate, meFloat, meInteger, meURL, meEMail };

// The separators of numbers; the running program takes them from the
// system locale, tests pin them.
struct TNumberSeparators {
    QChar DecimalSeparator = QLatin1Char('.');
    QChar ThousandSeparator = QLatin1Char(',');
};
TNumberSeparators SystemNumberSeparators();

// Whether a typed character may go into a box of the type. Characters below
// 32 (Backspace and the other control keys) always may.
bool IsValidMultiEditChar(TMultiEditInputType type, QChar ch, const TFormatSettings& fs,
                          const TNumberSeparators& separators);

// Keeps "+", "-" and digits.
QString CleanIntegerText(const QString& text);
// Keeps "+", "-", digits and the decimal separator, which becomes ".".
QString CleanFloatText(const QString& text, const TNumberSeparators& separators);
// A text holding the date separator stays as it is; one of at least three
// characters gets a separator after its second character and, when then six
// or longer, after its fifth; a shorter one yields an empty text.
QString InsertDateSeparators(const QString& text, const TFormatSettings& fs);

// The readings of a text; 0 for an empty or unreadable text. Whole numbers
// outside 32 bits are unreadable.
int MultiEditTextToInteger(const QString& text);
double MultiEditTextToFloat(const QString& text, const TNumberSeparators& separators);
double MultiEditTextToDate(const QString& text, const TFormatSettings& fs);

// The texts of values: decimal digits with a minus sign; the number with
// thousands separators and decimals decimals; the date in the short date
// format, empty when the whole-day part is 0.
QString MultiEditIntegerToText(int value);
QString MultiEditFloatToText(double value, int decimals, const TNumberSeparators& separators);
QString MultiEditDateToText(double date, const TFormatSettings& fs);

// The text a box shows after it is left. An empty text stays empty; an
// unreadable number becomes 0; an unreadable date gives nullopt (the caller
// decides whether to report it or empty the box).
std::optional<QString> ReformatMultiEditText(TMultiEditInputType type, const QString& text, int decimals,
                                             const TFormatSettings& fs, const TNumberSeparators& separators);

// The message that asks for a date again, its lines joined by CR LF.
QString DateReenterMessage(const TFormatSettings& fs, double today);

// The stepping keys of the box.
enum TMultiEditStep { msUp, msDown, msPageUp, msPageDown };
// The text after a step, for the number and date types: +1/-1, +50/-50 for
// numbers; a day, a month (a year with ctrl) for dates, keeping the day of the
// month where the target month has it. nullopt for the other types. Whole
// numbers stop at the ends of the 32-bit range.
std::optional<QString> StepMultiEditText(TMultiEditInputType type, const QString& text, TMultiEditStep step,
                                         bool ctrl, int decimals, const TFormatSettings& fs,
                                         const TNumberSeparators& separators);
