#include "HotIcons.h"

#include <QHash>

// The pictures live in the ui library's resources, which a static library
// does not bring in by itself. Q_INIT_RESOURCE stands outside any namespace.
static void RegisterHotIcons() {
    Q_INIT_RESOURCE(hoticons);
}

QPixmap HotIconPixmap(int number) {
    if (number < 1 || number > HotIconCount) return {};
    static const bool registered = [] {
        RegisterHotIcons();
        return true;
    }();
    Q_UNUSED(registered);
    static QHash<int, QPixmap> pixmaps;
    auto it = pixmaps.find(number);
    if (it == pixmaps.end()) {
        QPixmap picture(QStringLiteral(":/orvelle/hoticons/%1.png").arg(number));
        if (!picture.isNull() && picture.size() != QSize(HotIconSize, HotIconSize))
            picture = picture.scaled(HotIconSize, HotIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        it = pixmaps.insert(number, picture);
    }
    return *it;
}

QIcon HotIcon(int number) {
    const QPixmap picture = HotIconPixmap(number);
    return picture.isNull() ? QIcon() : QIcon(picture);
}
