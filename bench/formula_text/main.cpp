// How long the Formula text takes to answer an edit, from the key press to the repainted view,
// at the bounds of its document and past them. Prints figures and checks nothing.
//
//   vexa_bench_formula_text [repetitions]   (on a virtual X server, or QT_QPA_PLATFORM=offscreen)

#include "toolkit/Application.h"
#include "toolkit/TextArea.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using vexa::toolkit::TextArea;

// A paragraph of the given length made of stretches without a line-break chance, each ended by
// a blank; or of clusters of a letter and combining accents.
QString stretches(qsizetype length, qsizetype stretch) {
    QString text;
    while (text.size() < length)
        text += QString(stretch - 1, u'x') + u' ';
    text.truncate(length);
    return text;
}

QString clusters(qsizetype length, qsizetype cluster) {
    QString text;
    while (text.size() < length)
        text += u'a' + QString(cluster - 1, QChar(0x0301)) + u' ';
    text.truncate(length);
    return text;
}

QString prose(qsizetype length, qsizetype paragraph) {
    const QString words = QStringLiteral("Score reliability has an effect on validity. ");
    QString text;
    while (text.size() < length) {
        text += words.repeated(paragraph / words.size());
        text += u'\n';
    }
    text.truncate(length);
    return text;
}

struct Area {
    TextArea text;
    Area() {
        QFont font = text.font();
        font.setPointSize(12);
        text.setFont(font);
        text.setLineWrapMode(QPlainTextEdit::WidgetWidth);
        text.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        text.resize(500, 460);
        text.show();
        QApplication::processEvents();
    }
};

void send(QWidget* widget, int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

// Seconds from the edit to the view drawn again; the median of the repetitions.
double answer(TextArea& text, const std::function<void()>& edit) {
    QElapsedTimer timer;
    timer.start();
    edit();
    QApplication::processEvents();
    text.viewport()->repaint();
    return double(timer.nsecsElapsed()) / 1e9;
}

void report(const char* what, int repetitions, const std::function<double()>& once) {
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i)
        times.push_back(once());
    std::sort(times.begin(), times.end());
    std::printf("%-62s %8.3f s  (max %.3f)\n", what, times[times.size() / 2], times.back());
    std::fflush(stdout);
}

// A paste of the text into an empty area, then a key typed at its end.
void pasteAndType(const char* what, const QString& payload, int repetitions) {
    {
        Area area;
        QGuiApplication::clipboard()->setText(payload);
        send(&area.text, Qt::Key_V, Qt::ControlModifier);
        if (area.text.document()->characterCount() - 1 != payload.size())
            std::printf("(%s: refused, not measured)\n", what);
    }
    report(qPrintable(QStringLiteral("paste: %1").arg(what)), repetitions, [&] {
        Area area;
        QGuiApplication::clipboard()->setText(payload);
        return answer(area.text, [&] { send(&area.text, Qt::Key_V, Qt::ControlModifier); });
    });
    Area area;
    QGuiApplication::clipboard()->setText(payload);
    send(&area.text, Qt::Key_V, Qt::ControlModifier);
    report(qPrintable(QStringLiteral("  then a key typed at its end")), repetitions, [&] {
        return answer(area.text, [&] { send(&area.text, Qt::Key_B, Qt::NoModifier, "b"); });
    });
}

} // namespace

int main(int argc, char** argv) {
    vexa::toolkit::Application app(argc, argv); // keeps what the text areas share
    const int repetitions = argc > 1 ? std::max(1, atoi(argv[1])) : 3;

    std::printf("Within the bounds (each is taken):\n");
    pasteAndType("prose, all the characters, paragraphs of 1,000",
                 prose(TextArea::MaxCharacters, 1000), repetitions);
    pasteAndType("as many lines as allowed, empty", QString(TextArea::MaxLines - 1, u'\n'),
                 repetitions);
    pasteAndType("the longest paragraph, prose", prose(TextArea::MaxLineLength, 1 << 20),
                 repetitions);
    pasteAndType("the longest paragraph, all the longest unbroken stretches",
                 stretches(TextArea::MaxLineLength, TextArea::MaxUnbroken), repetitions);
    pasteAndType("the longest paragraph, all the longest clusters",
                 clusters(TextArea::MaxLineLength, TextArea::MaxCluster), repetitions);
    {
        Area area;
        area.text.setPlainText(prose(TextArea::MaxCharacters, 1000));
        area.text.selectAll();
        report("all the characters deleted", repetitions, [&] {
            area.text.selectAll();
            const double deleted =
                answer(area.text, [&] { send(&area.text, Qt::Key_Delete, Qt::NoModifier); });
            send(&area.text, Qt::Key_Z, Qt::ControlModifier);
            return deleted;
        });
        report("  and brought back by undo", repetitions, [&] {
            area.text.selectAll();
            send(&area.text, Qt::Key_Delete, Qt::NoModifier);
            return answer(area.text, [&] { send(&area.text, Qt::Key_Z, Qt::ControlModifier); });
        });
    }

    // What the bounds keep out, laid out by Qt's own edit without them.
    std::printf("Past the bounds (Qt's plain text edit alone, each refused by the area):\n");
    const auto unguarded = [&](const char* what, const QString& payload) {
        report(what, 1, [&] {
            QPlainTextEdit text;
            text.setLineWrapMode(QPlainTextEdit::WidgetWidth);
            text.resize(500, 460);
            text.show();
            QApplication::processEvents();
            QElapsedTimer timer;
            timer.start();
            text.textCursor().insertText(payload);
            QApplication::processEvents();
            text.viewport()->repaint();
            return double(timer.nsecsElapsed()) / 1e9;
        });
    };
    unguarded("4 times the lines (256 Ki empty lines)", QString(4 * TextArea::MaxLines, u'\n'));
    unguarded("one stretch 4 times the longest unbroken", QString(4 * TextArea::MaxUnbroken, u'x'));
    unguarded("one unbroken line of 256 Ki", QString(256 * 1024, u'x'));
    unguarded("the longest paragraph of stretches 2 times the longest",
              stretches(TextArea::MaxLineLength, 2 * TextArea::MaxUnbroken));
    unguarded("the longest paragraph of clusters 16 times the longest",
              clusters(TextArea::MaxLineLength, 16 * TextArea::MaxCluster));
    unguarded("one cluster of 16 Ki", clusters(16 * 1024, 16 * 1024));
    return 0;
}
