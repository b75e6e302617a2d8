#pragma once

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// How the bench measures: a job and its floor in turn, pair by pair, so that both meet the same state of
// a busy machine, and the ratio taken within each pair.
struct Pairs {
    std::vector<double> ours, floor, ratios; // one of each per pair
    bool ok = true;                          // every run succeeded
    QString error;                           // what failed first

    double oursMedian() const;
    double floorMedian() const;
    double ratio() const; // the median of the ratios
    double lowQuartile() const;
    double highQuartile() const;
};

double median(std::vector<double> values);
double quantile(std::vector<double> values, double q);

// A measurement: the figure it yields (time, memory), or a negative number when the run failed.
using Measurement = std::function<double()>;

// `warmup` unrecorded pairs, then `pairs` recorded ones; the order within a pair alternates (ours first,
// then the floor first) so that neither always runs in the other's wake.
Pairs alternate(int pairs, int warmup, const Measurement& ours, const Measurement& floor);

// The median of `runs` runs of `job`, after `warmup` unrecorded ones; negative when a run failed.
double medianOf(int runs, int warmup, const Measurement& job);

// One run of a process, timed from before it exists (posix_spawn) to its reaping (wait4).
struct ProcessRun {
    bool ok = false;     // started, ended normally with status 0
    int status = -1;     // its exit status, or -1
    double ms = 0;       // wall time
    double maxRssMb = 0; // peak resident size
    qint64 startNs = 0;  // the steady clock when it was started, for the marks it prints
    QByteArray output;   // stdout and stderr, when kept
};

// Runs `argv` in `environment`; keeps its output when `keep`, else sends it to /dev/null.
ProcessRun runProcess(const QStringList& argv, const QProcessEnvironment& environment, bool keep,
                      int timeoutSeconds = 60);

// Milliseconds from the start of `run` to the line "mark WHAT NS" it printed; negative when absent.
double markMs(const ProcessRun& run, const char* what);
