#include "toolkit/AccessibilityGuard.h"

#include "toolkit/AccessibleText.h"

#include <QAccessible>
#include <QAction>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QMenu>
#include <algorithm>
#include <limits>

namespace vexa::toolkit {
namespace {

using namespace Qt::StringLiterals;

// Where Qt's bridge registers its objects, on the connection it names "a11y".
const QString BridgePath = u"/org/a11y/atspi/accessible"_s;
const QString BridgeConnection = u"a11y"_s;

constexpr QLatin1StringView Properties = "org.freedesktop.DBus.Properties"_L1;
constexpr QLatin1StringView AccessibleInterface = "org.a11y.atspi.Accessible"_L1;
constexpr QLatin1StringView TextInterface = "org.a11y.atspi.Text"_L1;
constexpr QLatin1StringView EditableTextInterface = "org.a11y.atspi.EditableText"_L1;
constexpr uint WindowCoordinates = 1; // ATSPI_COORD_TYPE_WINDOW
constexpr uint MenuRole = 33;         // ATSPI_ROLE_MENU

// The calls whose arguments Qt 6.4's bridge reads, with the arguments it reads: it never checks
// that they are there. A property is read or set through the call of its name behind "Get" or
// "Set", made with the Properties call's own arguments.
struct Reads {
    QLatin1StringView interface; // after "org.a11y.atspi."
    QLatin1StringView member;
    QLatin1StringView signature;
};
constexpr Reads ArgumentsRead[] = {
    {"Accessible"_L1, "GetChildAtIndex"_L1, "i"_L1},
    {"Action"_L1, "DoAction"_L1, "i"_L1},
    {"Action"_L1, "GetDescription"_L1, "i"_L1},
    {"Action"_L1, "GetKeyBinding"_L1, "i"_L1},
    {"Action"_L1, "GetName"_L1, "i"_L1},
    {"Application"_L1, "GetLocale"_L1, "u"_L1},
    {"Application"_L1, "SetId"_L1, "ssv"_L1},
    {"Component"_L1, "Contains"_L1, "iiu"_L1},
    {"Component"_L1, "GetAccessibleAtPoint"_L1, "iiu"_L1},
    {"Component"_L1, "GetExtents"_L1, "u"_L1},
    {"Component"_L1, "GetPosition"_L1, "u"_L1},
    {"Component"_L1, "SetExtents"_L1, "iiiiu"_L1},
    {"Component"_L1, "SetPosition"_L1, "iiu"_L1},
    {"Component"_L1, "SetSize"_L1, "ii"_L1},
    {"EditableText"_L1, "CopyText"_L1, "ii"_L1},
    {"EditableText"_L1, "CutText"_L1, "ii"_L1},
    {"EditableText"_L1, "DeleteText"_L1, "ii"_L1},
    {"EditableText"_L1, "InsertText"_L1, "isi"_L1},
    {"EditableText"_L1, "PasteText"_L1, "i"_L1},
    {"EditableText"_L1, "SetTextContents"_L1, "s"_L1},
    {"Table"_L1, "AddColumnSelection"_L1, "i"_L1},
    {"Table"_L1, "AddRowSelection"_L1, "i"_L1},
    {"Table"_L1, "GetAccessibleAt"_L1, "ii"_L1},
    {"Table"_L1, "GetColumnAtIndex"_L1, "i"_L1},
    {"Table"_L1, "GetColumnDescription"_L1, "i"_L1},
    {"Table"_L1, "GetColumnExtentAt"_L1, "ii"_L1},
    {"Table"_L1, "GetColumnHeader"_L1, "i"_L1},
    {"Table"_L1, "GetIndexAt"_L1, "ii"_L1},
    {"Table"_L1, "GetRowAtIndex"_L1, "i"_L1},
    {"Table"_L1, "GetRowColumnExtentsAtIndex"_L1, "i"_L1},
    {"Table"_L1, "GetRowDescription"_L1, "i"_L1},
    {"Table"_L1, "GetRowExtentAt"_L1, "ii"_L1},
    {"Table"_L1, "GetRowHeader"_L1, "i"_L1},
    {"Table"_L1, "IsColumnSelected"_L1, "i"_L1},
    {"Table"_L1, "IsRowSelected"_L1, "i"_L1},
    {"Table"_L1, "IsSelected"_L1, "ii"_L1},
    {"Table"_L1, "RemoveColumnSelection"_L1, "i"_L1},
    {"Table"_L1, "RemoveRowSelection"_L1, "i"_L1},
    {"Text"_L1, "AddSelection"_L1, "ii"_L1},
    {"Text"_L1, "GetAttributeRun"_L1, "ib"_L1},
    {"Text"_L1, "GetAttributeValue"_L1, "is"_L1},
    {"Text"_L1, "GetAttributes"_L1, "i"_L1},
    {"Text"_L1, "GetBoundedRanges"_L1, "iiiiuuu"_L1},
    {"Text"_L1, "GetCharacterAtOffset"_L1, "i"_L1},
    {"Text"_L1, "GetCharacterExtents"_L1, "iu"_L1},
    {"Text"_L1, "GetOffsetAtPoint"_L1, "iiu"_L1},
    {"Text"_L1, "GetRangeExtents"_L1, "iiu"_L1},
    {"Text"_L1, "GetSelection"_L1, "i"_L1},
    {"Text"_L1, "GetText"_L1, "ii"_L1},
    {"Text"_L1, "GetTextAfterOffset"_L1, "iu"_L1},
    {"Text"_L1, "GetTextAtOffset"_L1, "iu"_L1},
    {"Text"_L1, "GetTextBeforeOffset"_L1, "iu"_L1},
    {"Text"_L1, "RemoveSelection"_L1, "i"_L1},
    {"Text"_L1, "SetCaretOffset"_L1, "i"_L1},
    {"Text"_L1, "SetSelection"_L1, "iii"_L1},
    {"Value"_L1, "SetCurrentValue"_L1, "ssv"_L1},
};

// The arguments the bridge reads for a call, or null for a call whose arguments it never reads.
const Reads* argumentsRead(QStringView interface, QStringView member) {
    constexpr QLatin1StringView prefix = "org.a11y.atspi."_L1;
    if (!interface.startsWith(prefix))
        return nullptr;
    interface = interface.mid(prefix.size());
    const auto* found =
        std::find_if(std::begin(ArgumentsRead), std::end(ArgumentsRead), [&](const Reads& reads) {
            return reads.interface == interface && reads.member == member;
        });
    return found == std::end(ArgumentsRead) ? nullptr : found;
}

QString signatureOf(const QVariantList& arguments) {
    QString signature;
    for (const QVariant& argument : arguments) {
        const char* type = QDBusMetaType::typeToSignature(argument.metaType());
        signature += type ? QLatin1StringView(type) : "?"_L1;
    }
    return signature;
}

// The object a path of the bridge names: the application, or an object by its unique id.
QAccessibleInterface* accessibleAt(const QString& path) {
    if (!path.startsWith(BridgePath + u'/'))
        return nullptr;
    const QStringView name = QStringView(path).mid(BridgePath.size() + 1);
    if (name == u"root")
        return QAccessible::queryAccessibleInterface(QCoreApplication::instance());
    bool number = false;
    const QAccessible::Id id = name.toUInt(&number);
    return number ? QAccessible::accessibleInterface(id) : nullptr;
}

// An entry that opens a menu, in the bar or in another menu. AT-SPI calls it a menu, as GTK's
// are; Qt 6.4 has no role for it and calls it a menu item, so a screen reader reaching a menu of
// the bar never said which menu it was in, nor that it was one.
bool opensMenu(const QAccessibleInterface* accessible) {
    if (accessible->role() != QAccessible::MenuItem)
        return false;
    const auto* action = qobject_cast<const QAction*>(accessible->object());
    return action && action->menu<QMenu*>();
}

bool answerMenuRole(const QDBusMessage& message, const QDBusConnection& connection) {
    const QVariant answer =
        message.member() == u"GetRole" ? QVariant(MenuRole) : QVariant(u"menu"_s);
    connection.send(message.createReply(answer));
    return true;
}

bool refuse(const QDBusMessage& message, const QDBusConnection& connection,
            QDBusError::ErrorType error, const QString& why) {
    connection.send(message.createErrorReply(error, why));
    return true;
}

// As the bridge answers range extents, without visiting every offset of the range.
bool answerRangeExtents(const QDBusMessage& message, const QDBusConnection& connection,
                        QAccessibleInterface* accessible) {
    const QVariantList arguments = message.arguments();
    const int end = arguments.at(1).toInt();
    QRect drawn = rangeRect(accessible, arguments.at(0).toInt(),
                            end == -1 ? std::numeric_limits<int>::max() : end); // -1: to the end
    if (drawn.isNull()) {
        connection.send(message.createReply(QVariantList{-1, -1, 0, 0}));
        return true;
    }
    if (arguments.at(2).toUInt() == WindowCoordinates) {
        for (QAccessibleInterface* window = accessible; window; window = window->parent()) {
            if (window->role() == QAccessible::Window || window->role() == QAccessible::Dialog) {
                drawn.translate(-window->rect().topLeft());
                break;
            }
        }
    }
    connection.send(
        message.createReply(QVariantList{drawn.x(), drawn.y(), drawn.width(), drawn.height()}));
    return true;
}

// A piece of text inside a rectangle, as GetBoundedRanges answers with them. The bridge means to
// answer with none, but its answer has a type it never registered and is never sent: a client
// waited for it until its own timeout.
struct TextRange {
    int start = 0;
    int end = 0;
    QString text;
    QDBusVariant data;
};

QDBusArgument& operator<<(QDBusArgument& out, const TextRange& range) {
    out.beginStructure();
    out << range.start << range.end << range.text << range.data;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, TextRange& range) {
    in.beginStructure();
    in >> range.start >> range.end >> range.text >> range.data;
    in.endStructure();
    return in;
}

bool answerNoBoundedRanges(const QDBusMessage& message, const QDBusConnection& connection) {
    static const QMetaType ranges = [] {
        qDBusRegisterMetaType<TextRange>(); // without it, the list is sent as nothing
        return qDBusRegisterMetaType<QList<TextRange>>();
    }();
    connection.send(message.createReply(QVariant(ranges)));
    return true;
}

// Stands a guard in front of the bridge, unless one stands there already.
void standGuard() {
    QDBusConnection bus(BridgeConnection);
    QObject* registered = bus.objectRegisteredAt(BridgePath);
    auto* bridge = qobject_cast<QDBusVirtualObject*>(registered);
    if (!bridge || qobject_cast<AccessibilityGuard*>(registered))
        return;
    auto* guard = new AccessibilityGuard(bridge, QCoreApplication::instance());
    bus.unregisterObject(BridgePath);
    if (!bus.registerVirtualObject(BridgePath, guard, QDBusConnection::SubPath)) {
        bus.registerVirtualObject(BridgePath, bridge, QDBusConnection::SubPath);
        delete guard;
    }
}

class Activation : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override {
        // The bridge registers itself right after it has told of its activation.
        if (active)
            QMetaObject::invokeMethod(QCoreApplication::instance(), &standGuard,
                                      Qt::QueuedConnection);
    }
};

} // namespace

void AccessibilityGuard::install() {
    static Activation activation;
    QAccessible::installActivationObserver(&activation);
    if (QAccessible::isActive())
        activation.accessibilityActiveChanged(true);
}

AccessibilityGuard::AccessibilityGuard(QDBusVirtualObject* bridge, QObject* parent)
    : QDBusVirtualObject(parent), bridge_(bridge) {}

bool AccessibilityGuard::handleMessage(const QDBusMessage& message,
                                       const QDBusConnection& connection) {
    if (!bridge_)
        return false;
    const QVariantList arguments = message.arguments();
    const QString signature = signatureOf(arguments);
    QString interface = message.interface();
    QString member = message.member();
    if (interface == Properties) {
        // The bridge reads the property's interface and name, then answers as the call of it.
        const bool get = member == u"Get";
        if (!get && member != u"Set")
            return refuse(message, connection, QDBusError::NotSupported,
                          u"Only Get and Set of one property are supported"_s);
        if (const QString takes = get ? u"ss"_s : u"ssv"_s; signature != takes)
            return refuse(message, connection, QDBusError::InvalidArgs,
                          u"%1 takes (%2)"_s.arg(member, takes));
        interface = arguments.at(0).toString();
        member += arguments.at(1).toString();
    }
    if (const Reads* reads = argumentsRead(interface, member);
        reads && reads->signature != signature)
        return refuse(message, connection, QDBusError::InvalidArgs,
                      u"%1 takes (%2)"_s.arg(member, reads->signature));
    const bool asksRole =
        interface == AccessibleInterface &&
        (member == u"GetRole" || member == u"GetRoleName" || member == u"GetLocalizedRoleName");
    if (!asksRole && interface != TextInterface && interface != EditableTextInterface)
        return bridge_->handleMessage(message, connection);

    QAccessibleInterface* accessible = accessibleAt(message.path());
    if (!accessible || !accessible->isValid())
        return bridge_->handleMessage(message, connection);
    if (asksRole)
        return opensMenu(accessible) ? answerMenuRole(message, connection)
                                     : bridge_->handleMessage(message, connection);
    if (interface == EditableTextInterface && !accessible->editableTextInterface())
        return refuse(message, connection, QDBusError::UnknownInterface,
                      u"The object has no editable text"_s);
    // A property call of these names has been refused above: it carries other arguments.
    if (interface == TextInterface && accessible->textInterface()) {
        if (member == u"GetRangeExtents")
            return answerRangeExtents(message, connection, accessible);
        if (member == u"GetBoundedRanges")
            return answerNoBoundedRanges(message, connection);
    }
    if (member == u"InsertText") {
        // The bridge cuts or pads the text to the length stated beside it: padded, it inserted
        // characters nobody sent, the first of them U+0000.
        QDBusMessage insertion = message;
        const QString text = arguments.at(1).toString();
        insertion.setArguments({arguments.at(0), text, static_cast<int>(text.size())});
        return bridge_->handleMessage(insertion, connection);
    }
    return bridge_->handleMessage(message, connection);
}

QString AccessibilityGuard::introspect(const QString& path) const {
    return bridge_ ? bridge_->introspect(path) : QString();
}

} // namespace vexa::toolkit
