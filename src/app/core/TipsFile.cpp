#include "TipsFile.h"

#include "app/core/AppSettings.h"
#include "platform/AnsiCodec.h"
#include "platform/AppPaths.h"

#include <QBuffer>
#include <QFile>

namespace {

// The next line of the device without its line end, or nothing at the end of
// the device. A lone CR ends a line as well, as text files written on other
// systems may use it.
bool ReadRawLine(QIODevice& device, QByteArray& line) {
    line.clear();
    if (device.atEnd()) return false;
    char c = 0;
    while (device.getChar(&c)) {
        if (c == '\n') return true;
        if (c == '\r') {
            char next = 0;
            if (device.peek(&next, 1) == 1 && next == '\n') device.getChar(&next);
            return true;
        }
        line.append(c);
    }
    return true;
}

// Blanks and control characters count as trimmable, as they do for every
// text the program trims.
QString TrimBlanksAndControls(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size() - 1;
    while (first <= last && text.at(first).unicode() <= 0x20)
        ++first;
    while (last >= first && text.at(last).unicode() <= 0x20)
        --last;
    return text.mid(first, last - first + 1);
}

} // namespace

QStringList ReadTips(QIODevice& device) {
    QStringList tips;
    QByteArray line;
    QByteArray collected;
    while (tips.size() < MaxTips && ReadRawLine(device, line)) {
        if (line == TipMarkerLine) {
            tips.append(TrimBlanksAndControls(AnsiCodec::ToUnicode(collected)));
            collected.clear();
        } else {
            collected.append(line);
            collected.append("\r\n");
        }
    }
    return tips;
}

QStringList ParseTips(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadTips(buffer);
}

QStringList LoadTipsFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return ReadTips(file);
}

QString AppTipFormKey() {
    return AppSettings::SubKey(QStringLiteral("AppTipForm"));
}

QString TipsFilePath() {
    return AppPaths::ResourceFile(QStringLiteral("Tips.txt"));
}
