/*
 * Repeats measurements and boils them down to medians, and times child processes. alternate and
 * medianOf call a measurement over and over, discard the warm-up figures and stop at the first
 * negative one; alternate keeps the raw figures in Pairs, which reduces them through quantile when
 * asked. runProcess starts a child, drains its output if wanted and reaps it; markMs then turns a
 * timestamp found in that output into milliseconds since the start, which works only if the child
 * reads the same steady clock.
 */
#include "Measure.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

double median(std::vector<double> values) {
    return quantile(std::move(values), 0.5);
}

// Linear between the closest ranks.
double quantile(std::vector<double> values, double q) {
    // With no values, size() - 1 below would wrap around, being unsigned.
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Ranks count from 0: for 10, 20, 30, 40 and q = 0.25, `at` is 0.75 and the result 10 + 0.75 *
    // 10 = 17.5.
    const double at = q * double(values.size() - 1);
    const size_t below = size_t(std::floor(at));
    // At q = 1 `below` is already the last index, so the one above is held to it.
    const size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (at - double(below)) * (values[above] - values[below]);
}

double Pairs::oursMedian() const {
    return median(ours);
}
double Pairs::floorMedian() const {
    return median(floor);
}
double Pairs::ratio() const {
    return median(ratios);
}
double Pairs::lowQuartile() const {
    return quantile(ratios, 0.25);
}
double Pairs::highQuartile() const {
    return quantile(ratios, 0.75);
}

Pairs alternate(int pairs, int warmup, const Measurement& ours, const Measurement& floor) {
    Pairs result;
    for (int i = -warmup; i < pairs; ++i) {
        double a = 0, b = 0;
        // Warm-up indices are negative, and -1 % 2 is -1, not 1; comparing with 0 keeps the order
        // alternating across the change from warm-up to recorded pairs.
        if (i % 2 == 0) {
            a = ours();
            b = floor();
        } else {
            b = floor();
            a = ours();
        }
        if (a < 0 || b < 0) {
            result.ok = false;
            result.error = a < 0 ? QStringLiteral("the job failed") : QStringLiteral("the floor failed");
            return result;
        }
        if (i < 0)
            continue;
        result.ours.push_back(a);
        result.floor.push_back(b);
        // A floor of 0 gives a ratio of 0 rather than a division by zero, and the three vectors
        // stay equally long.
        result.ratios.push_back(b > 0 ? a / b : 0);
    }
    return result;
}

double medianOf(int runs, int warmup, const Measurement& job) {
    std::vector<double> values;
    for (int i = -warmup; i < runs; ++i) {
        const double v = job();
        if (v < 0)
            return -1;
        if (i >= 0)
            values.push_back(v);
    }
    return median(values);
}

ProcessRun runProcess(const QStringList& argv, const QProcessEnvironment& environment, bool keep,
                      int timeoutSeconds) {
    ProcessRun run;
    int pipeFds[2] = {-1, -1};
    if (keep && pipe2(pipeFds, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (keep) {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    QList<QByteArray> envBytes;
    for (const QString& entry : environment.toStringList())
        envBytes.append(entry.toLocal8Bit());
    // These pointers lead into the byte arrays of envBytes, so that list is complete before the
    // first is taken and has to live until posix_spawn returns. The same holds for args and
    // argBytes.
    std::vector<char*> env;
    for (QByteArray& entry : envBytes)
        env.push_back(entry.data());
    env.push_back(nullptr);
    QList<QByteArray> argBytes;
    for (const QString& arg : argv)
        argBytes.append(arg.toLocal8Bit());
    std::vector<char*> args;
    for (QByteArray& arg : argBytes)
        args.push_back(arg.data());
    args.push_back(nullptr);

    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    // posix_spawn does not search PATH, so the first argument has to be a path to the program.
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    // While the parent holds a write end, read would never report the end of the output.
    if (keep)
        close(pipeFds[1]);
    if (spawned != 0) {
        if (keep)
            close(pipeFds[0]);
        run.output = "cannot start " + argBytes[0];
        return run;
    }
    const auto deadline = start + std::chrono::seconds(timeoutSeconds);
    bool timedOut = false;
    if (keep) {
        while (true) {
            if (std::chrono::steady_clock::now() >= deadline) {
                timedOut = true;
                break;
            }
            pollfd p{pipeFds[0], POLLIN, 0};
            // Waits at most a second, so that a silent child cannot keep the loop from looking at
            // the deadline.
            if (poll(&p, 1, 1000) <= 0)
                continue;
            char buffer[4096];
            const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
            if (got <= 0)
                break;
            run.output.append(buffer, got);
        }
        close(pipeFds[0]);
    }
    if (timedOut)
        kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    // Reaps this one child and fetches its own resource usage, so the peak memory is not mixed
    // with that of earlier runs.
    wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    run.ms = std::chrono::duration<double, std::milli>(end - start).count();
    run.maxRssMb = double(usage.ru_maxrss) / 1024.0;
    run.startNs = std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.ok = !timedOut && run.status == 0;
    return run;
}

double markMs(const ProcessRun& run, const char* what) {
    // The closing space keeps a mark from matching a longer name that begins the same way. With
    // startNs 5000000000, "mark main 5002000000" gives 2.0.
    const QByteArray prefix = QByteArray("mark ") + what + ' ';
    for (const QByteArray& line : run.output.split('\n'))
        if (line.startsWith(prefix))
            return double(line.mid(prefix.size()).toLongLong() - run.startNs) / 1e6;
    return -1;
}
