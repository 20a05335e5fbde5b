/*
 * Checks the shared menu bar: the tree of twenty items in order with their captions, shortcuts,
 * kinds and flags; that a bar built on its own owns and deletes its items; that the named
 * accessors hand back the tree's own items; and that every window shows the same actions. It also
 * checks that enabled states follow whichever window is in front and that a command reaches only
 * that window. Tests that need a window start from the calculator after its splash. Each test is
 * followed by cleanup, so state left by one cannot leak into the next.
 */
#include "VexaTest.h"
#include "menus/Menu.h"
#include "windows/Qwindow.h"

#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSignalSpy>
#include <memory>

using vexa::toolkit::MenuItem;

namespace {

// Returns the first kind whose qobject_cast succeeds, so a plain item or any other subclass
// reports "MenuItem".
QString kindOf(const MenuItem* item) {
    if (qobject_cast<const vexa::toolkit::QuitMenuItem*>(item))
        return "QuitMenuItem";
    if (qobject_cast<const vexa::toolkit::AppleMenuItem*>(item))
        return "AppleMenuItem";
    return "MenuItem";
}

} // namespace

class MenuTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test function and every data row; without it, an About window shown or an
    // item enabled by hand would carry into the next row.
    void cleanup();

    void treeHoldsEveryItemInOrder_data();
    void treeHoldsEveryItemInOrder();
    void everyItemGoesWithItsBar();
    void accessorsFindNestedItemsTypedByKind();
    void accessorsReturnTheBarsOwnItems();
    void everyWindowShowsTheSameActions();
    void enabledStateFollowsTheFrontWindow_data();
    void enabledStateFollowsTheFrontWindow();
    void openingAMenuAppliesTheRule();
    void bothAboutItemsShowTheOneAboutWindow_data();
    void bothAboutItemsShowTheOneAboutWindow();
    void commandReachesOnlyTheFrontWindow_data();
    void commandReachesOnlyTheFrontWindow();
    void quitItemQuitsByItself();
    void textFieldsKeepTheirOwnEditKeys();
};

void MenuTest::cleanup() {
    vexa::test::destroyAllWindows();
}

// One row per item in depth-first order: a top-level entry, then its children. Children counts add
// up as 5 top-level entries plus 3 + 7 + 5 nested items, giving the 20 checked below.
void MenuTest::treeHoldsEveryItemInOrder_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("autoEnable");
    QTest::addColumn<int>("children");

    int position = 0;
    // position is captured by reference, so each row takes the next index and inserting a row
    // renumbers every row after it; the row is named after the item, so item names must stay
    // unique here.
    const auto row = [&](const char* name, const char* caption, const char* shortcut,
                         const char* kind, bool autoEnable, int children) {
        QTest::newRow(name) << position++ << name << caption << shortcut << kind << autoEnable
                            << children;
    };
    row("UntitledMenu3", "", "", "MenuItem", false, 0);
    row("UntitledMenu2", "File", "", "MenuItem", false, 3);
    row("FilePrint", "Print", "", "MenuItem", false, 0);
    row("FileQuit", "Quit", "Ctrl+Q", "QuitMenuItem", true, 0);
    row("UntitledMenu8", "", "", "MenuItem", false, 0);
    row("UntitledMenu0", "Edit", "", "MenuItem", false, 7);
    row("EditUndo", "Undo", "Ctrl+Z", "MenuItem", false, 0);
    row("UntitledMenu1", "-", "", "MenuItem", false, 0);
    row("EditCut", "Cut", "Ctrl+X", "MenuItem", false, 0);
    row("EditCopy", "Copy", "Ctrl+C", "MenuItem", false, 0);
    row("EditPaste", "Paste", "Ctrl+V", "MenuItem", false, 0);
    row("EditClear", "", "", "MenuItem", false, 0);
    row("UntitledMenu7", "", "", "MenuItem", false, 0);
    row("WindowMenu", "Window", "", "MenuItem", false, 5);
    row("ControlMenuItem", "Control", "", "MenuItem", false, 0);
    row("AboutMenuItem", "About Vexa", "", "MenuItem", false, 0);
    row("UntitledMenu6", "", "", "MenuItem", false, 0);
    row("AboutVexa", "About Vexa", "", "AppleMenuItem", false, 0);
    row("UntitledMenu5", "", "", "AppleMenuItem", false, 0);
    row("UntitledMenu4", "", "", "MenuItem", false, 0);
}

void MenuTest::treeHoldsEveryItemInOrder() {
    QFETCH(int, position);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    QFETCH(QString, kind);
    QFETCH(bool, autoEnable);
    QFETCH(int, children);

    // The flattened tree must keep the same count in every row, so an added or lost item fails
    // each row, not just the last.
    const auto items = vexa::test::menuItemsInOrder();
    QCOMPARE(items.size(), 20);
    const MenuItem* item = items.at(position);
    QCOMPARE(item->Name(), name);
    QCOMPARE(item->Text(), caption);
    QCOMPARE(item->CommandKey(), shortcut);
    // The declared command key and the action's real shortcut must agree; PortableText gives
    // "Ctrl+Q" on every platform instead of a native symbol.
    QCOMPARE(item->shortcut().toString(QKeySequence::PortableText), shortcut);
    QCOMPARE(kindOf(item), kind);
    QCOMPARE(item->AutoEnable(), autoEnable);
    QVERIFY(item->isVisible());
    QCOMPARE(item->children().size(), children);
    // Only UntitledMenu1, captioned "-", is a separator.
    QCOMPARE(item->isSeparator(), caption == "-");
}

// A bar that is not the application's instance, so destroying it cannot affect other tests.
void MenuTest::everyItemGoesWithItsBar() {
    // A bar apart from the application's: the bar owns its entries, each menu its items.
    auto bar = std::make_unique<vexa::Menu>();
    // QPointer becomes null when its object is deleted, which is how deletion is seen after the
    // reset.
    QList<QPointer<QObject>> owned;
    for (MenuItem* entry : bar->entries()) {
        QCOMPARE(entry->parent(), bar.get());
        owned << entry;
        if (QMenu* menu = entry->menu())
            owned << menu;
        for (MenuItem* item : entry->children()) {
            // A nested item's parent is its entry's QMenu, not the entry itself.
            QCOMPARE(item->parent(), entry->menu());
            owned << item;
        }
    }
    // 5 entries and 15 nested items make 20, plus one QMenu each for File, Edit and Window: 23.
    QCOMPARE(owned.size(), 20 + 3);
    bar.reset();
    for (const QPointer<QObject>& object : owned)
        QVERIFY(object.isNull());
}

void MenuTest::accessorsFindNestedItemsTypedByKind() {
    const vexa::Menu* bar = vexa::instance::Menu();
    // Window's children are Control at 0, About at 1, UntitledMenu6 at 2 and AboutVexa at 3.
    MenuItem* windowMenu = bar->items().WindowMenu;
    QCOMPARE(windowMenu->Name(), QStringLiteral("WindowMenu"));
    QVERIFY(!bar->entries().contains(vexa::instance::AboutMenuItem())); // nested, not on the bar
    QCOMPARE(vexa::instance::AboutMenuItem(), windowMenu->children().at(1));
    QCOMPARE(vexa::instance::ControlMenuItem(), windowMenu->children().at(0));
    vexa::toolkit::AppleMenuItem* aboutVexa = vexa::instance::AboutVexa();
    QCOMPARE(static_cast<MenuItem*>(aboutVexa), windowMenu->children().at(3));
    // AboutRole lets a platform move this item into its application menu.
    QCOMPARE(aboutVexa->menuRole(), QAction::AboutRole);
    // The plain About item stays where it is, whatever a platform makes of its caption.
    QCOMPARE(vexa::instance::AboutMenuItem()->menuRole(), QAction::NoRole);
}

void MenuTest::accessorsReturnTheBarsOwnItems() {
    // Each member of the bar is the item that carries its name, so a misspelt member fails to
    // compile and a misnamed item fails here.
    const vexa::Menu::Items& items = vexa::instance::Menu()->items();
    // Listed in tree order, so the comparison also checks that the members follow the tree.
    const QList<MenuItem*> members = {
        items.UntitledMenu3, items.UntitledMenu2, items.FilePrint,       items.FileQuit,
        items.UntitledMenu8, items.UntitledMenu0, items.EditUndo,        items.UntitledMenu1,
        items.EditCut,       items.EditCopy,      items.EditPaste,       items.EditClear,
        items.UntitledMenu7, items.WindowMenu,    items.ControlMenuItem, items.AboutMenuItem,
        items.UntitledMenu6, items.AboutVexa,     items.UntitledMenu5,   items.UntitledMenu4};
    QCOMPARE(members, vexa::test::menuItemsInOrder());
    QCOMPARE(vexa::instance::AboutMenuItem(), vexa::test::menuItem("AboutMenuItem"));
    QCOMPARE(vexa::instance::AboutVexa(), vexa::test::menuItem("AboutVexa"));
    QCOMPARE(vexa::instance::ControlMenuItem(), vexa::test::menuItem("ControlMenuItem"));
}

void MenuTest::everyWindowShowsTheSameActions() {
    auto* calculator = vexa::test::calculatorAfterSplash();
    auto* about = vexa::instance::AboutWnd();
    auto* formula = vexa::instance::Qwindow();
    // The same QAction objects, compared as pointers, so a state change on one bar is seen on all
    // three.
    const QList<QAction*> shown = calculator->menuBar()->actions();
    QCOMPARE(about->menuBar()->actions(), shown);
    QCOMPARE(formula->menuBar()->actions(), shown);

    // Empty captions are left out of the view; the separator stays.
    QStringList titles;
    for (QAction* entry : shown)
        titles << entry->text();
    // Of the 5 top-level entries only 3 have captions; UntitledMenu3 and UntitledMenu4 are not
    // shown.
    QCOMPARE(titles, QStringList({"File", "Edit", "Window"}));
    QStringList editRows;
    for (QAction* row : shown.at(1)->menu()->actions())
        editRows << (row->isSeparator() ? "-" : row->text());
    QCOMPARE(editRows, QStringList({"Undo", "-", "Cut", "Copy", "Paste"}));
    // A rule alone: the separator's caption "-" is not drawn in front of it.
    QCOMPARE(shown.at(1)->menu()->actions().at(1)->text(), QString());
}

// About is enabled only while the calculator is in front.
void MenuTest::enabledStateFollowsTheFrontWindow_data() {
    QTest::addColumn<QString>("front");
    QTest::addColumn<bool>("aboutEnabled");
    QTest::newRow("calculator") << "calculator" << true;
    QTest::newRow("about") << "about" << false;
    QTest::newRow("formula") << "formula" << false;
}

void MenuTest::enabledStateFollowsTheFrontWindow() {
    QFETCH(QString, front);
    QFETCH(bool, aboutEnabled);
    auto* calculator = vexa::test::calculatorAfterSplash();
    QWidget* window = calculator;
    // The window is opened first and looked up afterwards; both branches test the same name.
    if (front == "about")
        calculator->AboutMenuItem_Action();
    else if (front == "formula")
        calculator->QBtn_MouseDown();
    if (front == "about")
        window = vexa::instance::AboutWnd();
    else if (front == "formula")
        window = vexa::instance::Qwindow();
    QVERIFY(QTest::qWaitForWindowActive(window));

    // Brought up to date by the activation alone, so shortcuts follow the rule too.
    using vexa::test::menuItem;
    // The state is updated once the window is activated, hence the retry; the other items are read
    // once this one has settled.
    QTRY_COMPARE(menuItem("AboutMenuItem")->isEnabled(), aboutEnabled);
    QCOMPARE(menuItem("AboutVexa")->isEnabled(), aboutEnabled);
    QVERIFY(menuItem("FileQuit")->isEnabled());
    // FileQuit is on and these eleven are off, whichever window is in front.
    for (const char* alwaysOff :
         {"ControlMenuItem", "FilePrint", "EditUndo", "EditCut", "EditCopy", "EditPaste",
          "EditClear", "UntitledMenu5", "UntitledMenu6", "UntitledMenu7", "UntitledMenu8"})
        QVERIFY2(!menuItem(alwaysOff)->isEnabled(), alwaysOff);
}

void MenuTest::openingAMenuAppliesTheRule() {
    vexa::test::calculatorAfterSplash();
    MenuItem* about = vexa::instance::AboutMenuItem();
    // Both items are set opposite to the rule, so only the menu's opening can put them back.
    about->setEnabled(false);
    vexa::instance::ControlMenuItem()->setEnabled(true);
    QMenu* windowMenu = vexa::instance::Menu()->items().WindowMenu->menu();
    windowMenu->popup(QPoint(0, 0));
    // With the calculator in front, opening the Window menu turns About back on and Control off.
    QVERIFY(about->isEnabled());
    QVERIFY(!vexa::instance::ControlMenuItem()->isEnabled());
    windowMenu->close();
}

void MenuTest::bothAboutItemsShowTheOneAboutWindow_data() {
    QTest::addColumn<QString>("item");
    QTest::newRow("Window menu item") << "AboutMenuItem";
    QTest::newRow("application menu item") << "AboutVexa";
}

void MenuTest::bothAboutItemsShowTheOneAboutWindow() {
    QFETCH(QString, item);
    auto* calculator = vexa::test::calculatorAfterSplash();
    vexa::AboutWnd* about = vexa::instance::AboutWnd();
    QVERIFY(about->isHidden());
    QVERIFY(calculator->isActiveWindow());

    // Both items lead to one AboutWnd instance; showing it must not create a second window.
    vexa::test::menuItem(item)->trigger();
    QVERIFY(about->isVisible());
    QCOMPARE(vexa::test::windowCount<vexa::AboutWnd>(), 1);
    QVERIFY(QTest::qWaitForWindowActive(about));

    // In front of the About window the items are off, and a trigger reaches nobody's handler.
    calculator->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(calculator));
    QVERIFY(about->isHidden());
    vexa::test::menuItem(item)->trigger();
    // Whatever the second trigger does, the About window that already exists must stay the only
    // one.
    QCOMPARE(vexa::test::windowCount<vexa::AboutWnd>(), 1);
    QCOMPARE(vexa::test::existingWindow<vexa::AboutWnd>(), about);
}

void MenuTest::commandReachesOnlyTheFrontWindow_data() {
    QTest::addColumn<QString>("front");
    QTest::addColumn<bool>("aboutShown");
    QTest::newRow("calculator in front") << "calculator" << true;
    // With the formula window in front, the item's trigger must leave About hidden even though the
    // item is enabled.
    QTest::newRow("formula in front") << "formula" << false;
}

void MenuTest::commandReachesOnlyTheFrontWindow() {
    QFETCH(QString, front);
    QFETCH(bool, aboutShown);
    auto* calculator = vexa::test::calculatorAfterSplash();
    QWidget* window = calculator;
    if (front == "formula") {
        calculator->QBtn_MouseDown();
        window = vexa::instance::Qwindow();
    }
    QVERIFY(QTest::qWaitForWindowActive(window));
    vexa::AboutWnd* about = vexa::instance::AboutWnd();
    QVERIFY(about->isHidden());

    // Enabled by hand, as a platform's own menu might leave it: the calculator, connected to the
    // item, must still answer only while it is in front.
    vexa::instance::AboutMenuItem()->setEnabled(true);
    vexa::instance::AboutMenuItem()->trigger();
    QCOMPARE(about->isVisible(), aboutShown);
}

void MenuTest::quitItemQuitsByItself() {
    auto* calculator = vexa::test::calculatorAfterSplash();
    MenuItem* quit = vexa::instance::Menu()->items().FileQuit;
    // QuitRole lets a platform place the item in its own application menu.
    QCOMPARE(quit->menuRole(), QAction::QuitRole);
    QSignalSpy triggered(quit, &QAction::triggered);
    // Ctrl+Q typed into the calculator must reach the item's shortcut exactly once.
    QTest::keyClick(calculator, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(triggered.count(), 1);
    // The application's loop is not running here; the end-to-end tests check the exit status.
}

void MenuTest::textFieldsKeepTheirOwnEditKeys() {
    auto* calculator = vexa::test::calculatorAfterSplash();
    // Trace: type ".86", select all, cut to "", paste back ".86", undo the paste to "".
    QTest::keyClicks(calculator->AFld(), ".86");
    calculator->AFld()->selectAll();
    QTest::keyClick(calculator->AFld(), Qt::Key_X, Qt::ControlModifier); // Cut, the field's own
    QCOMPARE(calculator->AFld()->text(), QString());
    QTest::keyClick(calculator->AFld(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(calculator->AFld()->text(), QStringLiteral(".86"));
    QTest::keyClick(calculator->AFld(), Qt::Key_Z, Qt::ControlModifier); // Undo, likewise
    QCOMPARE(calculator->AFld()->text(), QString());
    // EditCut stays disabled, so Ctrl+X goes to the field and the menu item never takes it.
    QVERIFY(!vexa::instance::Menu()->items().EditCut->isEnabled());
}

VEXA_TEST_MAIN(MenuTest)
#include "tst_menu.moc"
