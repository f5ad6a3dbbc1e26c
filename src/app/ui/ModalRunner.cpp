#include "ModalRunner.h"

#include <QDialog>

namespace {
TModalAnswerer& CurrentAnswerer() {
    static TModalAnswerer answerer;
    return answerer;
}
} // namespace

int ExecModal(QDialog& dialog) {
    // A copy: the answerer may install another one while it answers.
    const TModalAnswerer answerer = CurrentAnswerer();
    if (!answerer) return dialog.exec();

    bool finished = false;
    const QMetaObject::Connection connection =
        QObject::connect(&dialog, &QDialog::finished, [&finished] { finished = true; });
    dialog.setResult(0);
    dialog.show();
    answerer(dialog);
    QObject::disconnect(connection);
    if (!finished) dialog.reject();
    dialog.hide();
    return dialog.result();
}

TModalAnswerer SetModalAnswerer(TModalAnswerer answerer) {
    TModalAnswerer previous = std::move(CurrentAnswerer());
    CurrentAnswerer() = std::move(answerer);
    return previous;
}

bool HasModalAnswerer() {
    return static_cast<bool>(CurrentAnswerer());
}
