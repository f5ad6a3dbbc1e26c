/*
 * Switches tooltips for the whole program through one event filter on qApp, made when they are
 * first turned off and afterwards only told to block or let pass.
 */
#include "app/ui/ApplicationHints.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QToolTip>

namespace {

// Swallows the tooltip requests of every widget while tooltips are off.
class THintFilter : public QObject {
public:
    using QObject::QObject;
    bool Show = true;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!Show && event->type() == QEvent::ToolTip) return true;
        return QObject::eventFilter(watched, event);
    }
};

// Becomes null by itself when qApp deletes its child filter; tooltips then count as shown.
QPointer<THintFilter> Filter;

} // namespace

bool ApplicationShowHints() {
    return !Filter || Filter->Show;
}

void SetApplicationShowHints(bool show) {
    if (!Filter) {
        if (show || !qApp) return;
        Filter = new THintFilter(qApp);
        qApp->installEventFilter(Filter);
    }
    Filter->Show = show;
    if (!show) QToolTip::hideText();
}
