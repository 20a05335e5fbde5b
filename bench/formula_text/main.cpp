// How long the Formula window takes to answer each kind of edit (paste, typing, deleting, undo,
// redo, select all, a resize, a drag and its drop) on the worst documents its text's bounds admit,
// at the window's default size, its narrowest and its largest: from the user's action to the
// repainted view, and the processor time spent on it. Prints every figure and the slowest last;
// checks nothing.
//
//   vexa_bench_formula_text [repetitions (1)] [part of a shape's name]
//
// on a virtual X server, or with QT_QPA_PLATFORM=offscreen.

#include "toolkit/Application.h"
#include "toolkit/TextArea.h"
#include "windows/Qwindow.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMimeData>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <vector>

namespace {

using vexa::toolkit::TextArea;

// A document of paragraphs of the unit repeated, as long and as many as the bounds admit with
// room for one more character and one more line, so that typing a blank or a line break is taken.
QString paragraphsOf(const QString& unit, qsizetype paragraph = TextArea::MaxLineLength - 1) {
    const QString one = unit.repeated(paragraph / unit.size() + 1).left(paragraph);
    const qsizetype count =
        std::min<qsizetype>(TextArea::MaxCharacters / (paragraph + 1), TextArea::MaxLines - 1);
    return QStringList(count, one).join(u'\n');
}

// Stretches as long as a stretch may be without a chance to break a line, each ended by a blank.
QString stretchOf(const QString& unit) {
    return unit.repeated(TextArea::MaxUnbroken / unit.size() + 1).left(TextArea::MaxUnbroken) +
           u' ';
}

struct Shape {
    const char* name;
    QString text;
};

std::vector<Shape> worstShapes() {
    const QString hebrew(QChar(0x05D0));
    const QString cluster = u'a' + QString(TextArea::MaxCluster - 1, QChar(0x0301));
    const QString emoji = QStringLiteral("\U0001F469\u200D\U0001F469\u200D\U0001F467 ");
    const QString words = QStringLiteral("Score reliability has an effect on validity. ");
    // A document once reported to freeze the window for minutes: eight paragraphs of 65,535
    // Latin and Hebrew letters in turn, a blank every 8,191.
    const QString stretch = (u'a' + hebrew).repeated(4096).left(8191) + u' ';
    const QString reported = QStringList(8, stretch.repeated(8).left(65535)).join(u'\n');
    return {
        {"the reported document, both directions", reported},
        {"both directions, every letter its own run", paragraphsOf(stretchOf(u'a' + hebrew))},
        {"both directions, words", paragraphsOf(QStringLiteral("valid \u05EA\u05D5\u05E7\u05E3 "))},
        {"Arabic and Latin, every letter its own run",
         paragraphsOf(stretchOf(QStringLiteral("a\u0628")))},
        {"letters only, the longest unbroken stretches",
         paragraphsOf(stretchOf(QStringLiteral("a")))},
        {"the longest combining clusters", paragraphsOf(cluster + u' ')},
        {"CJK, a chance to break after every character",
         paragraphsOf(QStringLiteral("\u6587\u5B57"))},
        {"emoji sequences", paragraphsOf(emoji)},
        {"tabs", paragraphsOf(QStringLiteral("a\t"))},
        {"long runs of blanks", paragraphsOf(u'a' + QString(1023, u' '))},
        {"as many short lines as allowed", paragraphsOf(QStringLiteral("note"), 7)},
        {"prose, paragraphs of 1,000", paragraphsOf(words, 1000)},
        {"prose, the longest paragraphs", paragraphsOf(words)},
    };
}

void send(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
          const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

// A drag of the text entering the area, moving over it and dropped at its start.
struct Drag {
    QMimeData data;
    QWidget* target;
    Drag(QWidget* viewport, const QString& text) : target(viewport) { data.setText(text); }
    void over() {
        QDragEnterEvent enter({4, 4}, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move({5, 5}, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &move);
    }
    void drop() {
        QDropEvent dropped({5, 5}, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &dropped);
    }
};

struct Figure {
    QString what;
    double seconds = 0;
    double processor = 0;
};

class Search {
public:
    Search() {
        window_.show();
        QApplication::processEvents();
        const QSize initial = window_.size();
        sizes_ = {{"default size", initial},
                  {"narrowest", {window_.minimumWidth(), initial.height()}},
                  {"largest", window_.maximumSize()}};
        for (const WindowSize& size : sizes_) {
            window_.resize(size.size);
            QApplication::processEvents();
            std::printf("%s: the window %d x %d, its text %d px wide\n", size.name, window_.width(),
                        window_.height(), window_.StaticText1()->viewport()->width());
        }
    }

    // Every kind of edit on the document, the window at each of its sizes, each timed on its own;
    // the window resized from each size to the narrowest and back, or from the narrowest to the
    // largest.
    void run(const Shape& shape) {
        for (const WindowSize& size : sizes_)
            runAt(shape, size, &size == &sizes_[1] ? sizes_[2] : sizes_[1]);
    }

    void printSlowest(std::size_t count) const {
        std::vector<Figure> figures;
        for (const auto& [what, figure] : slowest_)
            figures.push_back(figure);
        std::sort(figures.begin(), figures.end(),
                  [](const Figure& a, const Figure& b) { return a.seconds > b.seconds; });
        std::printf("\nThe slowest answers:\n");
        for (std::size_t i = 0; i < std::min(count, figures.size()); ++i)
            print(figures[i]);
    }

private:
    struct WindowSize {
        const char* name;
        QSize size;
    };

    void runAt(const Shape& shape, const WindowSize& size, const WindowSize& other) {
        const QString where = QStringLiteral("%1, %2").arg(shape.name, size.name);
        TextArea* text = window_.StaticText1();
        QWidget* viewport = text->viewport();
        window_.resize(size.size);
        text->clear();
        QApplication::processEvents();
        QGuiApplication::clipboard()->setText(shape.text);

        time(where, "paste", [&] { send(text, Qt::Key_V, Qt::ControlModifier); });
        if (text->document()->characterCount() - 1 != shape.text.size()) {
            Drag drag(viewport, shape.text);
            time(where, "a drag entering and moving over", [&] { drag.over(); });
            time(where, "its drop", [&] { drag.drop(); });
            std::printf("%s: refused, no edits measured\n", qPrintable(where));
            return;
        }
        send(text, Qt::Key_Home, Qt::ControlModifier);
        time(where, "type a space at the start", [&] { send(text, Qt::Key_Space, {}, " "); });
        time(where, "backspace at the start", [&] { send(text, Qt::Key_Backspace); });
        time(where, "delete at the start", [&] { send(text, Qt::Key_Delete); });
        time(where, "undo the delete", [&] { send(text, Qt::Key_Z, Qt::ControlModifier); });
        time(where, "redo the delete",
             [&] { send(text, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); });
        time(where, "move to the end", [&] { send(text, Qt::Key_End, Qt::ControlModifier); });
        time(where, "type a space at the end", [&] { send(text, Qt::Key_Space, {}, " "); });
        time(where, "enter at the end", [&] { send(text, Qt::Key_Return); });
        time(where, "backspace at the end", [&] { send(text, Qt::Key_Backspace); });
        time(where, "select all", [&] { send(text, Qt::Key_A, Qt::ControlModifier); });
        time(where, "delete the selection", [&] { send(text, Qt::Key_Delete); });
        time(where, "undo the deletion", [&] { send(text, Qt::Key_Z, Qt::ControlModifier); });
        time(where, "redo the deletion",
             [&] { send(text, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); });
        send(text, Qt::Key_Z, Qt::ControlModifier);
        time(where, qPrintable(QStringLiteral("resize to the %1").arg(other.name)),
             [&] { window_.resize(other.size); });
        time(where, "and back", [&] { window_.resize(size.size); });
        time(where, "page down", [&] { send(text, Qt::Key_PageDown); });

        text->clear();
        QApplication::processEvents();
        Drag drag(viewport, shape.text);
        time(where, "a drag entering and moving over", [&] { drag.over(); });
        time(where, "its drop", [&] { drag.drop(); });
        if (text->document()->characterCount() - 1 != shape.text.size())
            std::printf("%s: the drop was refused\n", qPrintable(where));
    }

    // Seconds from the action to the view drawn again, and the processor time spent on it, which
    // the other programs of a busy machine do not inflate.
    void time(const QString& where, const char* action, const std::function<void()>& act) {
        const QTextDocument* document = window_.StaticText1()->document();
        const int revision = document->revision();
        const std::clock_t processor = std::clock();
        QElapsedTimer timer;
        timer.start();
        act();
        QApplication::processEvents();
        window_.StaticText1()->viewport()->repaint();
        const Figure figure{
            QStringLiteral("%1: %2%3")
                .arg(where, action, document->revision() == revision ? " (no change)" : ""),
            double(timer.nsecsElapsed()) / 1e9, double(std::clock() - processor) / CLOCKS_PER_SEC};
        print(figure);
        Figure& slowest = slowest_[figure.what];
        if (figure.seconds >= slowest.seconds)
            slowest = figure;
    }

    static void print(const Figure& figure) {
        std::printf("%-80s %7.3f s  (processor %.3f s)\n", qPrintable(figure.what), figure.seconds,
                    figure.processor);
        std::fflush(stdout);
    }

    vexa::Qwindow window_;
    std::vector<WindowSize> sizes_;
    std::map<QString, Figure> slowest_; // of the repetitions
};

} // namespace

int main(int argc, char** argv) {
    vexa::toolkit::Application app(argc, argv); // keeps what the text areas share
    const int repetitions = argc > 1 ? std::max(1, atoi(argv[1])) : 1;
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    Search search;
    for (int i = 0; i < repetitions; ++i) {
        for (const Shape& shape : worstShapes()) {
            if (!QString::fromLatin1(shape.name).contains(only))
                continue;
            search.run(shape);
        }
    }
    search.printSlowest(12);
    return 0;
}
