#pragma once

#include <QDBusVirtualObject>
#include <QPointer>

namespace vexa::toolkit {

// Stands in front of Qt's AT-SPI bridge, which any program on the user's session bus can call
// and which trusts what it is sent: a call short of its arguments made it read past them and
// crash, a range's extents were found by visiting every offset of the range (minutes for a huge
// one), an inserted text was cut or padded to a stated length first, and the answer to
// GetBoundedRanges was never sent. The guard refuses a call that does not carry the arguments
// the bridge reads, answers range extents itself from the lines the range covers and bounded
// ranges with none (the bridge's own answer), gives an inserted text its own length, refuses
// edits of an object that has no editable text, and gives an entry that opens a menu the role of
// a menu, which Qt 6.4 cannot. Every other call reaches the bridge as sent.
class AccessibilityGuard : public QDBusVirtualObject {
    Q_OBJECT

public:
    // Puts a guard in front of the bridge whenever assistive technology becomes active. Where no
    // bridge stands where Qt 6.4's registers itself, Vexa is read through Qt's own as it is.
    static void install();

    AccessibilityGuard(QDBusVirtualObject* bridge, QObject* parent);

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
    QString introspect(const QString& path) const override;

private:
    QPointer<QDBusVirtualObject> bridge_;
};

} // namespace vexa::toolkit
