// Repeats what a user repeats (opening and closing the Formula window, showing and hiding the
// About box, calculating) and prints how the resident memory and the heap in use grew per cycle
// once a warm-up has filled Qt's caches. Prints figures; judges nothing.
//
//   vexa_bench_repetition [formula cycles (300)] [About cycles (300)] [calculations (10000)]
//
// It runs on the program's own start-up and windows, on whatever platform Qt is given
// (bench/process-benchmarks.sh runs it on the virtual X server).

#include "app/Startup.h"
#include "app/Vexa.h"
#include "calculator/ControlWnd.h"
#include "windows/AboutWnd.h"
#include "windows/Qwindow.h"

#include <QApplication>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <unistd.h>
#include <vector>

namespace {

struct Memory {
    double residentKiB = 0;
    double heapKiB = 0; // allocated through malloc and not yet freed
};

Memory memoryNow() {
    long size = 0;
    long residentPages = 0;
    std::ifstream("/proc/self/statm") >> size >> residentPages;
    const struct mallinfo2 heap = mallinfo2();
    return {static_cast<double>(residentPages) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024,
            static_cast<double>(heap.uordblks + heap.hblkhd) / 1024};
}

// Lets the windows draw and the closed ones be deleted, as the event loop would between two
// user actions.
void settle() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void repeat(const char* what, int cycles, const std::function<void(int)>& cycle) {
    if (cycles <= 0)
        return;
    const int warmUp = std::max(1, cycles / 10);
    for (int i = 0; i < warmUp; ++i)
        cycle(i);
    settle();
    const Memory start = memoryNow();
    std::vector<Memory> quarters;
    for (int i = 0; i < cycles; ++i) {
        cycle(warmUp + i);
        if ((i + 1) % std::max(1, cycles / 4) == 0) {
            settle();
            quarters.push_back(memoryNow());
        }
    }
    settle();
    const Memory end = memoryNow();
    std::printf("%-28s %6d cycles after %4d warm-up: resident %7.1f -> %7.1f KiB (%+7.3f KiB per "
                "cycle), heap in use %7.1f -> %7.1f KiB (%+8.1f bytes per cycle)\n",
                what, cycles, warmUp, start.residentKiB, end.residentKiB,
                (end.residentKiB - start.residentKiB) / cycles, start.heapKiB, end.heapKiB,
                (end.heapKiB - start.heapKiB) * 1024 / cycles);
    std::printf("%-28s resident at each quarter:", "");
    for (const Memory& quarter : quarters)
        std::printf(" %.1f", quarter.residentKiB);
    std::printf(" KiB; heap:");
    for (const Memory& quarter : quarters)
        std::printf(" %.1f", quarter.heapKiB);
    std::printf(" KiB\n");
    std::fflush(stdout);
}

int argument(int argc, char** argv, int index, int fallback) {
    return argc > index ? std::atoi(argv[index]) : fallback;
}

} // namespace

int main(int argc, char** argv) {
    const int formulaCycles = argument(argc, argv, 1, 300);
    const int aboutCycles = argument(argc, argv, 2, 300);
    const int calculations = argument(argc, argv, 3, 10000);

    const auto application = vexa::createApplication(argc, argv);
    // The user's way in: the splash, handed over to the calculator.
    vexa::AboutWnd* about = vexa::instance::AboutWnd();
    // Its timer starts at its first frame; stopped before, it would start after all.
    if (!QTest::qWaitForWindowExposed(about))
        std::fprintf(stderr, "the splash was not exposed\n");
    about->Timer1()->stop();
    about->Timer1_Action();
    vexa::ControlWnd* calculator = vexa::instance::ControlWnd();
    if (!QTest::qWaitForWindowExposed(calculator))
        std::fprintf(stderr, "the calculator window was not exposed\n");
    settle();
    std::printf("after the hand-over: resident %.1f KiB, heap in use %.1f KiB\n",
                memoryNow().residentKiB, memoryNow().heapKiB);

    repeat("Formula window open/close", formulaCycles, [&](int) {
        QTest::mouseClick(calculator->QBtn(), Qt::LeftButton);
        vexa::Qwindow* formula = vexa::instance::Qwindow();
        if (!QTest::qWaitForWindowExposed(formula))
            std::fprintf(stderr, "the Formula window was not exposed\n");
        settle();
        formula->close();
        settle();
    });

    repeat("About box show/hide", aboutCycles, [&](int) {
        about->showAndActivate(); // what the About command does
        if (!QTest::qWaitForWindowExposed(about))
            std::fprintf(stderr, "the About window was not exposed\n");
        settle();
        about->hide();
        // The calculator's activation hides the About box: shown again before the calculator
        // is active, it would be hidden at once.
        if (!QTest::qWaitForWindowActive(calculator))
            std::fprintf(stderr, "the calculator did not become active\n");
        settle();
    });

    // Both fields take every pair of a handful of reliabilities, so the results differ.
    const QStringList reliabilities = {QStringLiteral(".86"),   QStringLiteral(".4"),
                                       QStringLiteral(".0353"), QStringLiteral(".9999"),
                                       QStringLiteral(".5"),    QStringLiteral(".0001"),
                                       QStringLiteral(".8825")};
    const auto count = static_cast<int>(reliabilities.size());
    repeat("calculations", calculations, [&](int i) {
        calculator->AFld()->setText(reliabilities[i % count]);
        calculator->BFld()->setText(reliabilities[(i / count) % count]);
        calculator->CalcBtn()->click();
        settle();
    });
    return 0;
}
