#include "calculator/ControlWnd.h"

#include "app/Version.h"
#include "calculator/MaxValidity.h"
#include "calculator/ReliabilityInput.h"
#include "menus/Menu.h"
#include "toolkit/MessageBox.h"
#include "windows/AboutWnd.h"
#include "windows/LogoPictures.h"
#include "windows/Qwindow.h"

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

toolkit::PushButton* makeButton(QWidget* parent, const char* name, QRect geometry,
                                const QString& text, const QFont& font) {
    auto* button = new toolkit::PushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setFont(font);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

toolkit::TextField* makeField(QWidget* parent, const char* name, QRect geometry,
                              const QFont& font) {
    auto* field = new toolkit::TextField(parent);
    field->setObjectName(name);
    field->setGeometry(geometry);
    field->setFont(font);
    return field;
}

// Captions are read-only, borderless text fields that never take the focus.
toolkit::TextField* makeCaption(QWidget* parent, const char* name, int top, const QString& text) {
    auto* caption = makeField(parent, name, {45, top, 231, 24}, systemFont(16, true));
    caption->setText(text);
    caption->setReadOnly(true);
    caption->setFrame(false);
    caption->setFocusPolicy(Qt::NoFocus);
    caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setColours(caption, Qt::white, Qt::black);
    return caption;
}

toolkit::TextField* makeInput(QWidget* parent, const char* name, int top,
                              const QString& accessibleName) {
    auto* input = makeField(parent, name, {380, top, 60, 24}, systemFont(12));
    input->setAlignment(Qt::AlignCenter);
    input->setValidator(new ReliabilityInput(input));
    input->setFocusPolicy(Qt::StrongFocus);
    input->setAccessibleName(accessibleName);
    setColours(input, Qt::white, Qt::black);
    return input;
}

} // namespace

ControlWnd::ControlWnd() : Window(settings()) {
    createControls();
    AddMenuHandlers();
}

void ControlWnd::createControls() {
    QWidget* area = content();

    auto* calc = makeButton(area, "CalcBtn", {20, 345, 80, 40}, "Calculate", systemFont(12));
    // Of the three buttons, Calculate is the one Enter presses (from either input field).
    calc->setDefault(true);
    connect(calc, &QPushButton::clicked, this, &ControlWnd::CalcBtn_Action);

    auto* clear = makeButton(area, "ClearBtn", {400, 345, 80, 40}, "Clear", systemFont(12));
    connect(clear, &QPushButton::clicked, this, &ControlWnd::ClearBtn_Action);

    auto* credit = new QLabel(QStringLiteral("by %1").arg(version::Author), area);
    credit->setObjectName("copyright");
    credit->setGeometry(11, 133, 139, 17);
    credit->setFont(systemFont(10));
    credit->setAlignment(Qt::AlignCenter);
    credit->setWordWrap(true);
    credit->setTextInteractionFlags(Qt::NoTextInteraction);
    setColours(credit, Qt::white, QColor(0x80, 0x80, 0x80));
    credit->setAutoFillBackground(true);

    auto* help = makeButton(area, "QBtn", {226, 345, 50, 40}, "?", systemFont(16, true));
    help->setAccessibleName(QStringLiteral("Formula help"));
    help->setAccessibleDescription(QStringLiteral("Opens the window explaining the formula"));
    help->mouseDown = [this] {
        return QBtn_MouseDown();
    };

    auto* result = makeField(area, "DiffFld", {380, 281, 60, 24}, systemFont(12));
    result->setAlignment(Qt::AlignCenter);
    result->setReadOnly(true);
    result->setFocusPolicy(Qt::NoFocus);
    result->setAccessibleName(QStringLiteral("Maximum Validity"));
    setColours(result, QColor(0xE6, 0xE6, 0xE6), Qt::black);
    // The four-character limit is for typing, and nobody types here: the program's own
    // result, 1.000 included, must show whole.
    result->hide();

    makeCaption(area, "TextField1", 196, QStringLiteral("Reliability of Test A"));
    makeCaption(area, "TextField2", 231, QStringLiteral("Reliability of Test B"));
    makeCaption(area, "MaxFld", 279, QStringLiteral("Maximum Validity"))->hide();

    auto* line = new toolkit::Line({45, 267}, {440, 267}, 1, QColor(0x66, 0x66, 0x66), area);
    line->setObjectName("Line1");

    auto* logo = new toolkit::Canvas(area);
    logo->setObjectName("Canvas1");
    logo->setBackdrop(pictures::Vexa32());
    logo->setGeometry(11, 0, 139, 135);
    logo->setFocusPolicy(Qt::NoFocus);
    logo->lower(); // the credit overlaps its bottom edge and stays readable

    auto* a = makeInput(area, "AFld", 196, QStringLiteral("Reliability of Test A"));
    a->keyDown = [this](const QString& key) {
        return AFld_KeyDown(key);
    };
    connect(a, &QLineEdit::returnPressed, calc, &QPushButton::click);

    auto* b = makeInput(area, "BFld", 232, QStringLiteral("Reliability of Test B"));
    b->keyDown = [this](const QString& key) {
        return BFld_KeyDown(key);
    };
    connect(b, &QLineEdit::returnPressed, calc, &QPushButton::click);

    setTabOrder(a, b);
    a->setFocus();
}

void ControlWnd::CalcBtn_Action() {
    const CalcOutcome outcome =
        CalculateMaxValidity(AFld()->text().toStdString(), BFld()->text().toStdString());
    const QString text = QString::fromStdString(outcome.text);
    switch (outcome.kind) {
    case CalcKind::ReliabilityAOutOfRange:
        toolkit::MsgBox(text);
        AFld()->setText(QString());
        AFld()->setFocus();
        break;
    case CalcKind::ReliabilityBOutOfRange:
        toolkit::MsgBox(text);
        BFld()->setText(QString());
        BFld()->setFocus();
        break;
    case CalcKind::ResultOutOfRange:
        toolkit::MsgBox(text);
        AFld()->setFocus();
        break;
    case CalcKind::ResultReady:
        DiffFld()->setEnabled(true);
        DiffFld()->show();
        MaxFld()->show();
        DiffFld()->setText(text);
        break;
    }
}

void ControlWnd::ClearBtn_Action() {
    DiffFld()->setEnabled(false);
    DiffFld()->hide();
    MaxFld()->hide();
    AFld()->setText(QString());
    BFld()->setText(QString());
    AFld()->setFocus();
}

bool ControlWnd::QBtn_MouseDown() {
    instance::Qwindow()->showAndActivate();
    return false;
}

bool ControlWnd::AFld_KeyDown(const QString&) {
    return false;
}
bool ControlWnd::BFld_KeyDown(const QString&) {
    return false;
}

void ControlWnd::AddMenuHandlers() {
    AddMenuHandler(QStringLiteral("AboutMenuItem"), [this] { return _AboutMenuItem_Action(); });
    AddMenuHandler(QStringLiteral("AboutVexa"), [this] { return _AboutVexa_Action(); });
}

void ControlWnd::Event_Close() {
    QCoreApplication::exit(0);
}

void ControlWnd::Event_Activate() {
    instance::AboutWnd()->hide();
}

void ControlWnd::Event_EnableMenuItems() {
    instance::ControlMenuItem()->setEnabled(false);
    instance::AboutMenuItem()->setEnabled(true);
    instance::AboutVexa()->setEnabled(true);
}

bool ControlWnd::_AboutMenuItem_Action() {
    instance::AboutWnd()->showAndActivate();
    return false;
}

bool ControlWnd::_AboutVexa_Action() {
    return _AboutMenuItem_Action();
}

namespace instance {
vexa::ControlWnd* ControlWnd() {
    return toolkit::singleInstance<vexa::ControlWnd>();
}
} // namespace instance

} // namespace vexa
