#include "calculator/ControlWnd.h"

#include "calculator/ReliabilityField.h"
#include "core/MaxValidity.h"
#include "menus/Menu.h"
#include "toolkit/MessageBox.h"
#include "version/Version.h"
#include "windows/LogoPictures.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontDatabase>

namespace vexa {
namespace {

toolkit::WindowSettings settings() {
    toolkit::WindowSettings window;
    window.title = QStringLiteral("Vexa");
    window.contentSize = {500, 400};
    window.minimumSize = {64, 64};
    window.maximumSize = {500, 500};
    window.resizable = false;
    window.closeBox = true;
    window.minimizeBox = true;
    window.maximizeBox = false;
    return window;
}

QFont systemFont(int pointSize, bool bold = false) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

void setColours(QWidget* widget, const QColor& background, const QColor& text) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::WindowText, text);
    widget->setPalette(palette);
}

QPushButton* makeButton(QWidget* parent, const char* name, QRect geometry, const QString& text,
                        const QFont& font) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setFont(font);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QPushButton* makeCalculate(QWidget* parent) {
    auto* calc = makeButton(parent, "CalcBtn", {20, 345, 80, 40}, "Calculate", systemFont(12));
    // Of the three buttons, Calculate is the one Enter presses (from either input field).
    calc->setDefault(true);
    return calc;
}

QPushButton* makeHelp(QWidget* parent) {
    auto* help = makeButton(parent, "QBtn", {226, 345, 50, 40}, "?", systemFont(16, true));
    help->setAccessibleName(QStringLiteral("Formula help"));
    help->setAccessibleDescription(QStringLiteral("Opens the window explaining the formula"));
    // Out of the tab order, which only the two fields are in: the platform's help key reaches it
    // instead, a shortcut that, like a screen reader's press action, presses the button.
    help->setShortcut(QKeySequence::HelpContents);
    return help;
}

QPushButton* makeClear(QWidget* parent) {
    return makeButton(parent, "ClearBtn", {400, 345, 80, 40}, "Clear", systemFont(12));
}

QLabel* makeCredit(QWidget* parent) {
    auto* credit = new QLabel(QStringLiteral("by %1").arg(version::Author), parent);
    credit->setObjectName("copyright");
    credit->setGeometry(11, 133, 139, 17);
    credit->setFont(systemFont(10));
    credit->setAlignment(Qt::AlignCenter);
    credit->setWordWrap(true);
    credit->setTextInteractionFlags(Qt::NoTextInteraction);
    setColours(credit, Qt::white, QColor(0x80, 0x80, 0x80));
    credit->setAutoFillBackground(true);
    return credit;
}

template <class Field = QLineEdit>
Field* makeField(QWidget* parent, const char* name, QRect geometry, const QFont& font) {
    auto* field = new Field(parent);
    field->setObjectName(name);
    field->setGeometry(geometry);
    field->setFont(font);
    // A line edit reports its caret's first position as a move, on the first focus too, where
    // the report comes ahead of the focus and screen readers then leave the field unnamed:
    // made now, while it is hidden, it does not come again.
    field->setCursorPosition(0);
    return field;
}

QLineEdit* makeResult(QWidget* parent) {
    auto* result = makeField(parent, "DiffFld", {380, 281, 60, 24}, systemFont(12));
    result->setAlignment(Qt::AlignCenter);
    // Read-only, so with no length limit, which is for typing: the program's own result,
    // 1.000 included, shows whole.
    result->setReadOnly(true);
    // Out of the tab order, with no focus frame; the mouse still selects the result and copies
    // it from the context menu, and a screen reader hears each result as a notification.
    result->setFocusPolicy(Qt::NoFocus);
    result->setAccessibleName(QStringLiteral("Maximum Validity"));
    setColours(result, QColor(0xE6, 0xE6, 0xE6), Qt::black);
    result->hide();
    return result;
}

// Captions are read-only, borderless text fields that never take the focus.
toolkit::Caption* makeCaption(QWidget* parent, const char* name, int top, const QString& text) {
    auto* caption = new toolkit::Caption(text, parent);
    caption->setObjectName(name);
    caption->setGeometry(45, top, 231, 24);
    caption->setFont(systemFont(16, true));
    caption->setReadOnly(true);
    caption->setFrame(false);
    caption->setFocusPolicy(Qt::NoFocus);
    caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The 16-pt bold text nearly fills 231 x 24: the whole field is given to it, without the
    // line edit's own inner margin of 2 x 1 px, and shown from its start, not scrolled to the
    // cursor at its end, so the three captions line up.
    caption->setTextMargins(-2, -1, -2, -1);
    caption->setCursorPosition(0);
    setColours(caption, Qt::white, Qt::black);
    return caption;
}

toolkit::Caption* makeHiddenCaption(QWidget* parent, const char* name, int top,
                                    const QString& text) {
    toolkit::Caption* caption = makeCaption(parent, name, top, text);
    caption->hide();
    return caption;
}

toolkit::Line* makeLine(QWidget* parent) {
    auto* line = new toolkit::Line({45, 267}, {440, 267}, 1, QColor(0x66, 0x66, 0x66), parent);
    line->setObjectName("Line1");
    return line;
}

toolkit::Canvas* makeLogo(QWidget* parent) {
    auto* logo = new toolkit::Canvas(parent);
    logo->setObjectName("Canvas1");
    logo->setBackdrop(pictures::Vexa32());
    logo->setGeometry(11, 0, 139, 135);
    logo->setFocusPolicy(Qt::NoFocus);
    logo->lower(); // the credit overlaps its bottom edge and stays readable
    return logo;
}

ReliabilityField* makeInput(QWidget* parent, const char* name, int top,
                            const QString& accessibleName) {
    auto* input = makeField<ReliabilityField>(parent, name, {380, top, 60, 24}, systemFont(12));
    input->setAlignment(Qt::AlignCenter);
    input->setFocusPolicy(Qt::StrongFocus);
    input->setAccessibleName(accessibleName);
    setColours(input, Qt::white, Qt::black);
    return input;
}

} // namespace

ControlWnd::ControlWnd()
    : Window(settings()), CalcBtn_(makeCalculate(content())), ClearBtn_(makeClear(content())),
      copyright_(makeCredit(content())), QBtn_(makeHelp(content())),
      DiffFld_(makeResult(content())),
      TextField1_(makeCaption(content(), "TextField1", 196, "Reliability of Test A")),
      TextField2_(makeCaption(content(), "TextField2", 231, "Reliability of Test B")),
      MaxFld_(makeHiddenCaption(content(), "MaxFld", 279, "Maximum Validity")),
      Line1_(makeLine(content())), Canvas1_(makeLogo(content())),
      AFld_(makeInput(content(), "AFld", 196, "Reliability of Test A")),
      BFld_(makeInput(content(), "BFld", 232, "Reliability of Test B")),
      ResultNotice_(new toolkit::Notice(this)) {
    connect(CalcBtn_, &QPushButton::clicked, this, &ControlWnd::CalcBtn_Action);
    connect(ClearBtn_, &QPushButton::clicked, this, &ControlWnd::ClearBtn_Action);
    connect(QBtn_, &QPushButton::pressed, this, &ControlWnd::QBtn_MouseDown);
    for (QLineEdit* input : {AFld_, BFld_})
        connect(input, &QLineEdit::returnPressed, CalcBtn_, &QPushButton::click);
    setTabOrder(AFld_, BFld_);
    TextField1_->setBuddy(AFld_);
    TextField2_->setBuddy(BFld_);
    MaxFld_->setBuddy(DiffFld_);
    AFld_->setFocus();
    AddMenuHandlers();
}

void ControlWnd::CalcBtn_Action() {
    const CalcOutcome outcome =
        CalculateMaxValidity(AFld_->text().toStdString(), BFld_->text().toStdString());
    const QString text = QString::fromStdString(outcome.text);
    switch (outcome.kind) {
    case CalcKind::ReliabilityAOutOfRange:
        toolkit::MsgBox(text, this);
        AFld_->empty();
        AFld_->setFocus();
        break;
    case CalcKind::ReliabilityBOutOfRange:
        toolkit::MsgBox(text, this);
        BFld_->empty();
        BFld_->setFocus();
        break;
    case CalcKind::ResultOutOfRange:
        toolkit::MsgBox(text, this);
        AFld_->setFocus();
        break;
    case CalcKind::ResultReady:
        DiffFld_->setEnabled(true);
        DiffFld_->show();
        MaxFld_->show();
        DiffFld_->setText(text);
        ResultNotice_->announce(QStringLiteral("%1 %2").arg(MaxFld_->text(), text));
        break;
    }
}

void ControlWnd::ClearBtn_Action() {
    DiffFld_->setEnabled(false);
    DiffFld_->hide();
    MaxFld_->hide();
    ResultNotice_->withdraw();
    // The focus first: a screen reader that hears of a caret move in A before A has the focus
    // takes that for the focus and does not say where it went.
    AFld_->setFocus();
    AFld_->empty();
    BFld_->empty();
}

bool ControlWnd::QBtn_MouseDown() {
    emit formulaWanted();
    return false;
}

void ControlWnd::AddMenuHandlers() {
    AddMenuHandler(instance::AboutMenuItem(), &ControlWnd::AboutMenuItem_Action);
    AddMenuHandler(instance::AboutVexa(), &ControlWnd::AboutVexa_Action);
}

void ControlWnd::Event_Close() {
    QCoreApplication::exit(0);
}

void ControlWnd::Event_Activate() {
    emit activated();
}

void ControlWnd::Event_EnableMenuItems() {
    instance::ControlMenuItem()->setEnabled(false);
    instance::AboutMenuItem()->setEnabled(true);
    instance::AboutVexa()->setEnabled(true);
}

bool ControlWnd::AboutMenuItem_Action() {
    emit aboutWanted();
    return false;
}

bool ControlWnd::AboutVexa_Action() {
    return AboutMenuItem_Action();
}

} // namespace vexa
