// Measures a GUI program from outside, through the X server, so that any program can be measured
// the same way without hooks of its own:
//
//   vexa_window_probe [--linger-ms N] [--idle-from-ms S --idle-for-ms D] -- program [args...]
//
// It starts the program and watches every top-level window it creates. The first frame is the
// first damage (drawing) reported on the first window of the program's process that gets mapped.
// After the first frame and the linger time, or after the idle window, it ends the program with
// SIGTERM (SIGKILL 5 s later; unless it has quit by itself) and prints one line of figures:
//
//   map_ms frame_ms maxrss_kb [idle_cpu_ms idle_voluntary idle_involuntary threads]
//
// maxrss_kb is the kernel's peak resident set size of the program, as `time -v` reports it.
// Idle figures are deltas over the idle window, summed over all of the program's threads:
// CPU time from schedstat and context switches (a voluntary switch is a thread going to sleep,
// so each one is matched by a wakeup).

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <poll.h>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

namespace {

double nowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

[[noreturn]] void die(const char* message) {
    std::fprintf(stderr, "vexa_window_probe: %s\n", message);
    std::exit(2);
}

struct Usage {
    double cpuMs = 0;
    long voluntary = 0;
    long involuntary = 0;
    int threads = 0;
};

Usage readUsage(pid_t pid) {
    Usage usage;
    const std::string taskDir = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(taskDir.c_str());
    if (!dir)
        return usage;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string task = taskDir + "/" + entry->d_name;
        std::ifstream schedstat(task + "/schedstat");
        double runNs = 0;
        if (schedstat >> runNs)
            usage.cpuMs += runNs / 1e6;
        std::ifstream status(task + "/status");
        std::string key;
        long value = 0;
        while (status >> key) {
            if (key == "voluntary_ctxt_switches:" && status >> value)
                usage.voluntary += value;
            else if (key == "nonvoluntary_ctxt_switches:" && status >> value)
                usage.involuntary += value;
        }
        ++usage.threads;
    }
    closedir(dir);
    return usage;
}

class Watcher {
public:
    explicit Watcher(pid_t program) : program_(program) {}

    void connect() {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_))
            die("cannot open the X display");
        const auto* damage = xcb_get_extension_data(connection_, &xcb_damage_id);
        if (!damage || !damage->present)
            die("the X server has no DAMAGE extension");
        damageEvent_ = damage->first_event;
        xcb_discard_reply(connection_, xcb_damage_query_version(connection_, 1, 1).sequence);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        const char name[] = "_NET_WM_PID";
        auto* atom = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr);
        if (!atom)
            die("cannot intern _NET_WM_PID");
        pidAtom_ = atom->atom;
        free(atom);
        xcb_flush(connection_);
    }

    void setProgram(pid_t program) { program_ = program; }

    // Handles the events that are waiting, or waits up to timeoutMs for one.
    void pump(int timeoutMs) {
        pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
        if (!pending())
            poll(&fd, 1, timeoutMs);
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            handle(event);
            free(event);
        }
    }

    double mapMs = -1;
    double frameMs = -1;

private:
    bool pending() {
        xcb_generic_event_t* event = xcb_poll_for_queued_event(connection_);
        if (!event)
            return false;
        handle(event);
        free(event);
        return true;
    }

    void handle(const xcb_generic_event_t* event) {
        const double at = nowMs();
        const auto type = event->response_type & 0x7F;
        if (type == XCB_CREATE_NOTIFY) {
            const auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(event);
            if (created->parent == root_)
                track(created->window);
        } else if (type == XCB_PROPERTY_NOTIFY) {
            const auto* changed = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (changed->atom == pidAtom_ && tracked_.count(changed->window))
                notePid(changed->window);
        } else if (type == XCB_MAP_NOTIFY) {
            const auto* mapped = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            if (target_ == XCB_NONE && owned_.count(mapped->window)) {
                target_ = mapped->window;
                mapMs = at;
            }
        } else if (type == damageEvent_ + XCB_DAMAGE_NOTIFY) {
            const auto* damage = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
            if (damage->drawable == target_ && frameMs < 0)
                frameMs = at;
        }
    }

    void track(xcb_window_t window) {
        // Selecting first and asking second catches a property set or a map that came before.
        // The owner is noted as soon as it is known: a program that quits at its first frame
        // may have destroyed the window by the time its map event is read.
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
        xcb_damage_create(connection_, xcb_generate_id(connection_), window,
                          XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        tracked_.insert(window);
        notePid(window);
        auto* attributes = xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, window), nullptr);
        const bool mapped = attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
        free(attributes);
        if (mapped && target_ == XCB_NONE && owned_.count(window)) {
            target_ = window;
            mapMs = nowMs();
        }
    }

    void notePid(xcb_window_t window) {
        auto* reply = xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        if (reply && xcb_get_property_value_length(reply) == 4) {
            std::uint32_t pid = 0;
            std::memcpy(&pid, xcb_get_property_value(reply), 4);
            if (static_cast<pid_t>(pid) == program_)
                owned_.insert(window);
        }
        free(reply);
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    xcb_atom_t pidAtom_ = XCB_NONE;
    std::uint8_t damageEvent_ = 0;
    pid_t program_;
    std::set<xcb_window_t> tracked_;
    std::set<xcb_window_t> owned_; // windows whose _NET_WM_PID is the program's
    xcb_window_t target_ = XCB_NONE;
};

} // namespace

int main(int argc, char** argv) {
    double lingerMs = 0;
    double idleFromMs = -1;
    double idleForMs = 0;
    int first = 1;
    for (; first < argc && std::strcmp(argv[first], "--") != 0; ++first) {
        if (first + 1 >= argc)
            die("an option lacks its value");
        const double value = std::atof(argv[first + 1]);
        if (std::strcmp(argv[first], "--linger-ms") == 0)
            lingerMs = value;
        else if (std::strcmp(argv[first], "--idle-from-ms") == 0)
            idleFromMs = value;
        else if (std::strcmp(argv[first], "--idle-for-ms") == 0)
            idleForMs = value;
        else
            die("unknown option");
        ++first;
    }
    if (first + 1 >= argc)
        die("usage: vexa_window_probe [--linger-ms N] [--idle-from-ms S --idle-for-ms D] -- "
            "program [args...]");

    Watcher watcher(0);
    watcher.connect();
    const double start = nowMs();
    const pid_t program = fork();
    if (program < 0)
        die("fork failed");
    if (program == 0) {
        execvp(argv[first + 1], argv + first + 1);
        _exit(127);
    }
    watcher.setProgram(program);

    int status = 0;
    rusage usage{};
    bool exited = false;
    const auto reap = [&](int options) {
        if (!exited && wait4(program, &status, options, &usage) == program)
            exited = true;
    };
    const double giveUp = start + 30'000;
    while (watcher.frameMs < 0 && nowMs() < giveUp) {
        watcher.pump(10);
        reap(WNOHANG);
        if (exited && watcher.frameMs < 0) {
            watcher.pump(100); // frames drawn just before it quit are still queued
            break;
        }
    }
    if (watcher.frameMs < 0) {
        if (!exited)
            kill(program, SIGKILL);
        die("the program showed no frame");
    }

    Usage idle;
    if (idleFromMs >= 0) {
        while (nowMs() < start + idleFromMs)
            watcher.pump(50);
        const Usage before = readUsage(program);
        while (nowMs() < start + idleFromMs + idleForMs)
            watcher.pump(50);
        const Usage after = readUsage(program);
        idle = {after.cpuMs - before.cpuMs, after.voluntary - before.voluntary,
                after.involuntary - before.involuntary, after.threads};
    } else {
        const double until = watcher.frameMs + lingerMs;
        while (nowMs() < until)
            watcher.pump(10);
    }
    if (!exited) {
        kill(program, SIGTERM);
        // A program that ignores SIGTERM still ends, and the figures still print.
        for (const double until = nowMs() + 5000; !exited && nowMs() < until;) {
            usleep(10'000);
            reap(WNOHANG);
        }
        if (!exited)
            kill(program, SIGKILL);
    }
    reap(0);

    std::printf("map_ms=%.1f frame_ms=%.1f maxrss_kb=%ld", watcher.mapMs - start,
                watcher.frameMs - start, usage.ru_maxrss);
    if (idleFromMs >= 0)
        std::printf(" idle_cpu_ms=%.2f idle_voluntary=%ld idle_involuntary=%ld threads=%d",
                    idle.cpuMs, idle.voluntary, idle.involuntary, idle.threads);
    std::printf("\n");
    return 0;
}
