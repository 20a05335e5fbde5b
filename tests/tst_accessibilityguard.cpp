/*
 * Tests a guard placed in front of a D-Bus virtual object that answers AT-SPI calls, in two ways.
 * The first calls the guard's handleMessage directly, with a recording Bridge and no bus, and
 * checks which calls reach the bridge and with which arguments. The second goes through
 * GuardOnPeer, where a client connection calls the guard registered on the server end of a peer
 * link, and checks the replies the guard gives itself. Object paths come from pathOf and
 * pathOfMenuEntry, which need the calculator shown. cleanup destroys every window after each row,
 * so each row builds its own windows.
 */
#include "VexaTest.h"
#include "toolkit/AccessibilityGuard.h"
#include "toolkit/AccessibleText.h"
#include "windows/Qwindow.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServer>
#include <QDBusVariant>
#include <QMenuBar>
#include <limits>

using vexa::ControlWnd;
using vexa::toolkit::AccessibilityGuard;

// What reaches Qt's AT-SPI bridge through the guard in front of it: calls the bridge would read
// past, or act on with what it trusts, are refused or mended; the rest goes through as sent.
class AccessibilityGuardTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void callsReachTheBridgeOnlyWithWhatItReads_data();
    void callsReachTheBridgeOnlyWithWhatItReads();
    void answersAreTheBridgesOwn_data();
    void answersAreTheBridgesOwn();
    void entriesThatOpenAMenuAreMenus_data();
    void entriesThatOpenAMenuAreMenus();
    void introspectionIsTheBridges();
};

namespace {

// Stands for Qt's bridge: it takes every call, keeps it and answers it with nothing.
class Bridge : public QDBusVirtualObject {
public:
    // Records the message and sends an empty reply. Returning true tells the guard the call was
    // taken, whatever its contents.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        received.append(message);
        // In the direct test the connection is named "nowhere" and is not connected, so this reply
        // is dropped. Over the peer, it reaches the client as an empty answer.
        connection.send(message.createReply());
        return true;
    }
    // Echoes the path so introspectionIsTheBridges can tell the guard's answer from one it built
    // itself.
    QString introspect(const QString& path) const override {
        return QStringLiteral("<node name=\"%1\"/>").arg(path);
    }

    // Every message taken, in order of arrival. The tests read its size and its first entry.
    QList<QDBusMessage> received;
};

// The path under which the bridge publishes a control, or the application.
QString pathOf(const QString& name) {
    const QString root = QStringLiteral("/org/a11y/atspi/accessible/");
    // "root" names the application itself and needs no widget, so the calculator is not shown for
    // it.
    if (name == u"root")
        return root + name;
    // Looks the control up by object name among the calculator's content. A name that matches
    // nothing gives a null widget.
    ControlWnd* calculator = vexa::test::calculatorAfterSplash();
    QWidget* control = calculator->content()->findChild<QWidget*>(name);
    // StaticText1 is not in the calculator but in the Formula window that QBtn_MouseDown opens, so
    // the lookup above is replaced.
    if (name == u"StaticText1") {
        calculator->QBtn_MouseDown();
        control = vexa::instance::Qwindow()->StaticText1();
    }
    // The path's last part is the accessible interface's unique id, for example ".../accessible/"
    // followed by that number.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    return root + QString::number(QAccessible::uniqueId(accessible));
}

// The path of an entry of the calculator's menu bar, or of an item in one of its menus.
QString pathOfMenuEntry(const QString& caption, const QString& item = {}) {
    QMenuBar* bar = vexa::test::calculatorAfterSplash()->menuBar();
    const QList<QAction*> entries = bar->actions();
    // Matches the action text exactly. With no match the path is empty, and the test reports it
    // with the caption.
    const auto entry = std::find_if(entries.begin(), entries.end(), [&](const QAction* action) {
        return action->text() == caption;
    });
    if (entry == entries.end())
        return {};
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(bar);
    // Relies on the bar's accessible children following the order of its actions, so the action's
    // index picks the child.
    accessible = accessible->child(static_cast<int>(entry - entries.begin()));
    if (!item.isEmpty()) {
        QAccessibleInterface* menu = accessible->child(0); // the menu the entry opens
        accessible = nullptr;
        // Stops at the first item whose accessible name matches. A null menu skips the loop,
        // leaving accessible null, so the path comes back empty.
        for (int index = 0; menu && index < menu->childCount() && !accessible; ++index) {
            if (menu->child(index)->text(QAccessible::Name) == item)
                accessible = menu->child(index);
        }
        if (!accessible)
            return {};
    }
    return QStringLiteral("/org/a11y/atspi/accessible/%1").arg(QAccessible::uniqueId(accessible));
}

// A guard in front of a stand-in bridge, on a connection of its own, called through another as
// over the bus: its answers come back as a client gets them.
class GuardOnPeer {
public:
    // bridge is declared before guard, so &bridge points to a constructed object. server_ is
    // declared before client_, so its address exists when the client connects.
    GuardOnPeer() : guard(&bridge, nullptr) {
        // newConnection arrives only once the event loop runs, which stands() waits for.
        QObject::connect(&server_, &QDBusServer::newConnection,
                         [this](const QDBusConnection& connection) { guarded_ = connection; });
        // name_ carries the data tag, so each row opens its own named connection rather than
        // reusing an earlier row's.
        client_ = QDBusConnection::connectToPeer(server_.address(), name_);
    }
    // Closes the client by name before the members are destroyed.
    ~GuardOnPeer() { QDBusConnection::disconnectFromPeer(name_); }
    GuardOnPeer(const GuardOnPeer&) = delete;
    GuardOnPeer& operator=(const GuardOnPeer&) = delete;

    // Whether the guard stands on its connection; the connection comes after the event loop ran.
    bool stands() {
        if (!server_.isConnected())
            return false;
        // Spins the event loop for up to 5000 ms until the server end arrives. SubPath then routes
        // every path below the root, such as ".../accessible/42", to the guard.
        return QTest::qWaitFor([this] { return guarded_.isConnected(); }, 5000) &&
               guarded_.registerVirtualObject(QStringLiteral("/org/a11y/atspi/accessible"), &guard,
                                              QDBusConnection::SubPath);
    }

    QDBusMessage call(const QString& path, const QString& interface, const QString& member,
                      const QVariantList& arguments = {}) {
        // The service is empty because a peer connection has no bus names.
        QDBusMessage message = QDBusMessage::createMethodCall(QString(), path, interface, member);
        message.setArguments(arguments);
        // BlockWithGui keeps events flowing while the call waits, so the server end in this same
        // thread can take the call and answer it. After 5000 ms the result is an error message.
        return client_.call(message, QDBus::BlockWithGui, 5000);
    }

    Bridge bridge;
    AccessibilityGuard guard;

private:
    QDBusServer server_;
    // Stays an unconnected connection until newConnection assigns the server end.
    QDBusConnection guarded_{QString()};
    const QString name_ = QStringLiteral("guard-test-%1").arg(QTest::currentDataTag());
    QDBusConnection client_{QString()};
};

// Wraps the value as a D-Bus variant, marshalled as "v", which is the type of the third argument
// of Properties.Set.
QVariant variant(const QVariant& value) {
    return QVariant::fromValue(QDBusVariant(value));
}

} // namespace

void AccessibilityGuardTest::cleanup() {
    vexa::test::destroyAllWindows();
}

// Each row gives a call and whether it reaches the bridge; if it does, reached holds the arguments
// the bridge must get.
void AccessibilityGuardTest::callsReachTheBridgeOnlyWithWhatItReads_data() {
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<bool>("reaches");         // the bridge
    QTest::addColumn<QVariantList>("reached"); // with these arguments

    const QString text = QStringLiteral("org.a11y.atspi.Text");
    const QString editable = QStringLiteral("org.a11y.atspi.EditableText");
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    const QString accessible = QStringLiteral("org.a11y.atspi.Accessible");
    // The largest int, used to check lengths and range ends at the edge of overflow.
    const int most = std::numeric_limits<int>::max();
    // Returns the row so the caller can append the two remaining columns.
    const auto row = [](const char* name, const char* object, const QString& interface,
                        const char* member, const QVariantList& arguments) -> QTestData& {
        return QTest::newRow(name) << object << interface << member << arguments;
    };

    const QVariantList piece{0, 2};
    row("GetText as sent", "AFld", text, "GetText", piece) << true << piece;
    // A GetText that is missing either offset, or sends strings in their place, is stopped before
    // the bridge.
    row("GetText without its range", "AFld", text, "GetText", {}) << false << QVariantList();
    row("GetText with half its range", "AFld", text, "GetText", {0}) << false << QVariantList();
    row("GetText with names for offsets", "AFld", text, "GetText", {"0", "2"})
        << false << QVariantList();
    // An int offset and an unsigned boundary type.
    const QVariantList atWord{1, 1u};
    row("GetTextAtOffset as sent", "AFld", text, "GetTextAtOffset", atWord) << true << atWord;
    // Answered by the guard, from the lines the range covers.
    row("GetRangeExtents of a huge range", "AFld", text, "GetRangeExtents", {0, most, 0u})
        << false << QVariantList();
    row("GetRangeExtents without its range", "AFld", text, "GetRangeExtents", {0u})
        << false << QVariantList();
    // Answered by the guard with no range, as the bridge means to and never does.
    row("GetBoundedRanges", "AFld", text, "GetBoundedRanges", {0, 0, 99, 99, 0u, 0u, 0u})
        << false << QVariantList();

    // The stated length is replaced by the length of the text sent: "ab" with 40 becomes 2, "abc"
    // with 1 becomes 3, ".86" with the largest int becomes 3, and "8" with -5 becomes 1.
    row("InsertText stating more than it sends", "StaticText1", editable, "InsertText",
        {0, "ab", 40})
        << true << QVariantList{0, "ab", 2};
    row("InsertText stating less than it sends", "StaticText1", editable, "InsertText",
        {0, "abc", 1})
        << true << QVariantList{0, "abc", 3};
    row("InsertText stating a huge length", "AFld", editable, "InsertText", {4, ".86", most})
        << true << QVariantList{4, ".86", 3};
    row("InsertText stating a negative length", "AFld", editable, "InsertText", {0, "8", -5})
        << true << QVariantList{0, "8", 1};
    // Without a length there is nothing to mend, so the call is refused.
    row("InsertText without its length", "AFld", editable, "InsertText", {0, ".86"})
        << false << QVariantList();
    // Captions answer edits themselves, refusing them; a button has no text to edit.
    const QVariantList range{1, -100000};
    // The range, with its negative end, goes through unchanged, because the caption's own edit
    // interface refuses it.
    row("DeleteText of a caption", "TextField1", editable, "DeleteText", range) << true << range;
    row("DeleteText of a push button", "CalcBtn", editable, "DeleteText", range)
        << false << QVariantList();
    row("InsertText in a push button", "CalcBtn", editable, "InsertText", {300000000, "x", 1})
        << false << QVariantList();

    // A property is asked for by interface and name, and answered as the call of that name.
    const QVariantList caret{text, "CaretOffset"};
    // Interface and property name arrive as sent.
    row("Get of a property", "AFld", properties, "Get", caret) << true << caret;
    row("GetAll, which the bridge reads as Get", "AFld", properties, "GetAll", {text})
        << false << QVariantList();
    row("Get of a property without its name", "AFld", properties, "Get", {text})
        << false << QVariantList();
    row("Get of a call that takes a range", "AFld", properties, "Get", {text, "Text"})
        << false << QVariantList();
    row("Set of a call that takes a text", "StaticText1", properties, "Set",
        {editable, "TextContents", variant("x")})
        << false << QVariantList();
    const QVariantList id{"org.a11y.atspi.Application", "Id", variant(7)};
    // Setting the application's Id is the one Set here that passes, with its variant intact.
    row("Set of the application's id", "root", properties, "Set", id) << true << id;

    row("GetChildAtIndex without its index", "AFld", accessible, "GetChildAtIndex", {})
        << false << QVariantList();
    row("GetInterfaces", "AFld", accessible, "GetInterfaces", {}) << true << QVariantList();
    // The bridge reads a value as a property's, wherever it comes from.
    row("SetCurrentValue called as it is declared", "AFld", "org.a11y.atspi.Value",
        "SetCurrentValue", {0.5})
        << false << QVariantList();
    // A call of an interface the guard does not know passes untouched.
    row("a call of another interface", "AFld", "org.example.Other", "Anything", {})
        << true << QVariantList();
}

void AccessibilityGuardTest::callsReachTheBridgeOnlyWithWhatItReads() {
    QFETCH(QString, object);
    QFETCH(QString, interface);
    QFETCH(QString, member);
    QFETCH(QVariantList, arguments);
    QFETCH(bool, reaches);
    QFETCH(QVariantList, reached);

    Bridge bridge;
    AccessibilityGuard guard(&bridge, nullptr);
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral(":1.1"), pathOf(object), interface, member);
    call.setArguments(arguments);
    // Replies and refusals go nowhere: no bus is connected.
    QVERIFY(guard.handleMessage(call, QDBusConnection(QStringLiteral("nowhere"))));
    QCOMPARE(bridge.received.size(), reaches ? 1 : 0);
    if (reaches) {
        const QDBusMessage& passed = bridge.received.constFirst();
        // Beyond the arguments, the path, interface and member must also arrive as sent.
        QCOMPARE(passed.path(), call.path());
        QCOMPARE(passed.interface(), interface);
        QCOMPARE(passed.member(), member);
        QCOMPARE(passed.arguments(), reached);
    }
}

void AccessibilityGuardTest::answersAreTheBridgesOwn_data() {
    QTest::addColumn<QString>("member");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<QString>("signature"); // of the answer
    QTest::addColumn<QVariantList>("answer");
    QTest::addColumn<QString>("error");

    // A range from -5 to the largest int clamps to 0..5 over the five characters of ".0001".
    const int most = std::numeric_limits<int>::max();
    // The extents are checked against the field's own below; no answer is fixed here.
    QTest::newRow("GetRangeExtents of a huge range")
        << "GetRangeExtents" << QVariantList{-5, most, 0u} << "iiii" << QVariantList() << "";
    // An empty range covers no character and answers -1, -1 with zero size.
    QTest::newRow("GetRangeExtents of no character") << "GetRangeExtents" << QVariantList{2, 2, 0u}
                                                     << "iiii" << QVariantList{-1, -1, 0, 0} << "";
    // No answer is given, so only the signature is compared, not the ranges.
    QTest::newRow("GetBoundedRanges")
        << "GetBoundedRanges" << QVariantList{0, 0, 999, 999, 0u, 0u, 0u} << "a(iisv)"
        << QVariantList() << "";
    QTest::newRow("GetText without its range")
        << "GetText" << QVariantList() << "" << QVariantList()
        << "org.freedesktop.DBus.Error.InvalidArgs";
}

void AccessibilityGuardTest::answersAreTheBridgesOwn() {
    QFETCH(QString, member);
    QFETCH(QVariantList, arguments);
    QFETCH(QString, signature);
    QFETCH(QVariantList, answer);
    QFETCH(QString, error);

    // pathOf shows the calculator before the field is filled in.
    const QString path = pathOf(QStringLiteral("AFld"));
    QLineEdit* field = vexa::instance::ControlWnd()->AFld();
    field->setText(QStringLiteral(".0001"));
    field->repaint(); // where a line edit draws its text is settled when it paints
    GuardOnPeer peer;
    QVERIFY(peer.stands());
    const QDBusMessage reply =
        peer.call(path, QStringLiteral("org.a11y.atspi.Text"), member, arguments);
    // None of these rows reaches the bridge; each answer comes from the guard or is an error.
    QVERIFY(peer.bridge.received.isEmpty());
    if (!error.isEmpty()) {
        QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(reply.errorName(), error);
        return;
    }
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(reply.signature(), signature);
    // An empty answer column means the contents are not compared here.
    if (!answer.isEmpty())
        QCOMPARE(reply.arguments(), answer);
    // Traced: -5 clamps to 0 and the largest int clamps to 5, so the reply must equal rangeRect
    // over 0..5.
    if (member == u"GetRangeExtents" && answer.isEmpty()) {
        const QRect drawn =
            vexa::toolkit::rangeRect(QAccessible::queryAccessibleInterface(field), 0, 5);
        QVERIFY(drawn.isValid());
        QCOMPARE(reply.arguments(),
                 (QVariantList{drawn.x(), drawn.y(), drawn.width(), drawn.height()}));
    }
}

void AccessibilityGuardTest::entriesThatOpenAMenuAreMenus_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("menu"); // answered by the guard as a menu, else asked of the bridge

    // Edit and Window open menus; Copy is an item inside Edit.
    QTest::newRow("the bar's Edit") << "Edit"
                                    << "" << true;
    QTest::newRow("the bar's Window") << "Window"
                                      << "" << true;
    QTest::newRow("Copy, in the Edit menu") << "Edit"
                                            << "Copy" << false;
}

void AccessibilityGuardTest::entriesThatOpenAMenuAreMenus() {
    QFETCH(QString, entry);
    QFETCH(QString, item);
    QFETCH(bool, menu);

    const QString path = pathOfMenuEntry(entry, item);
    // An empty path means the entry or item was not found.
    QVERIFY2(!path.isEmpty(), qPrintable(entry));
    GuardOnPeer peer;
    QVERIFY(peer.stands());
    const QString accessible = QStringLiteral("org.a11y.atspi.Accessible");
    // The three role calls are made in this order, which is why the bridge's first message is
    // checked to be GetRole.
    const QVariantList answers[] = {
        peer.call(path, accessible, QStringLiteral("GetRole")).arguments(),
        peer.call(path, accessible, QStringLiteral("GetRoleName")).arguments(),
        peer.call(path, accessible, QStringLiteral("GetLocalizedRoleName")).arguments(),
    };
    if (menu) {
        // All three role calls are answered by the guard alone.
        QVERIFY(peer.bridge.received.isEmpty());
        QCOMPARE(answers[0], QVariantList{33u}); // ATSPI_ROLE_MENU
        QCOMPARE(answers[1], QVariantList{QStringLiteral("menu")});
        QCOMPARE(answers[2], QVariantList{QStringLiteral("menu")});
    } else {
        // For an item, all three calls reach the bridge, whose replies are empty.
        QCOMPARE(peer.bridge.received.size(), 3);
        QCOMPARE(peer.bridge.received.constFirst().member(), QStringLiteral("GetRole"));
    }
}

void AccessibilityGuardTest::introspectionIsTheBridges() {
    Bridge bridge;
    const AccessibilityGuard guard(&bridge, nullptr);
    const QString path = QStringLiteral("/org/a11y/atspi/accessible/root");
    // The bridge's introspect echoes the path, so equal strings show the guard's answer is the
    // bridge's own.
    QCOMPARE(guard.introspect(path), bridge.introspect(path));
}

VEXA_TEST_MAIN(AccessibilityGuardTest)
#include "tst_accessibilityguard.moc"
