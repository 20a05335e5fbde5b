/*
 * Builds the formula window from fixed settings for a resizable window that has only a close box.
 * Its one text area is filled with formulaText() and anchored to the 500 by 460 design area.
 * Closing the window only hides it.
 */
#include "windows/Qwindow.h"

#include "toolkit/AnchoredLayout.h"
#include "windows/FormulaText.h"

#include <QFontDatabase>

namespace vexa {
namespace {

// The content area's size, in which the controls are placed and anchored.
constexpr QSize DesignSize(500, 460);

toolkit::WindowSettings settings() {
    toolkit::WindowSettings window;
    window.title = QStringLiteral("Formula");
    window.contentSize = DesignSize;
    window.minimumSize = {64, 64};
    window.maximumSize = {1000, 800};
    window.resizable = true;
    window.closeBox = true;
    window.minimizeBox = false;
    window.maximizeBox = false;
    return window;
}

toolkit::TextArea* makeText(QWidget* area) {
    auto* text = new toolkit::TextArea(area);
    text->setObjectName("StaticText1");
    text->setAccessibleName(QStringLiteral("Explanation of the formula"));
    // With no horizontal scroll bar, lines wrap at the widget's width, so resizing the window
    // reflows the prose.
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab moves the focus on instead of typing a tab character into the text.
    text->setTabChangesFocus(true);
    text->setSelectionHiddenWithoutFocus(true);
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(12);
    text->setFont(font);
    QPalette palette = text->palette();
    // Explicit white base and black text keep the prose looking the same under any platform
    // palette.
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    text->setPalette(palette);
    text->setPlainText(formulaText());
    return text;
}

} // namespace

// StaticText1_ is a const pointer, so it must be set here. content() can be used because the
// Window base is built first.
Qwindow::Qwindow() : Window(settings()), StaticText1_(makeText(content())) {
    auto* layout = new toolkit::AnchoredLayout(content(), DesignSize);
    layout->anchor(StaticText1_, {-1, -1, 500, 460});
}

// Hides instead of closing, so the object and its text area outlive the close.
void Qwindow::Event_Close() {
    hide();
}

} // namespace vexa
