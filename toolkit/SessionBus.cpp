#include "toolkit/SessionBus.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

namespace vexa::toolkit {
namespace {

// Whether dbus-launch can make (or already has) HOME/.dbus/session-bus and write into it.
bool canKeepBusAddress(const QString& home) {
    QFileInfo folder(home);
    for (const QString& inner : {QStringLiteral(".dbus"), QStringLiteral("session-bus")}) {
        const QFileInfo next(QDir(folder.filePath()).filePath(inner));
        if (!next.exists())
            return folder.isDir() && folder.isWritable();
        folder = next;
    }
    return folder.isDir() && folder.isWritable();
}

} // namespace

void leaveOutBusThatCannotLast() {
    // An address given, or the bus a user session keeps in its runtime folder, is used as it is.
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("bus"))))
        return;
    // Without HOME dbus-launch gives up at once.
    const QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty() || canKeepBusAddress(home))
        return;
    // An address of no known kind: the D-Bus library refuses it at once and starts nothing.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

} // namespace vexa::toolkit
