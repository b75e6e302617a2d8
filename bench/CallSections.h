#pragma once

#include <QString>

// The bench's appendix: the system calls behind the figures, counted by strace (Linux only).

// Each save job, the editor's way and word by word, one traced run of this program (--one) each.
void jobCalls(const QString& base);
// Each command of tarvolen-save on a save with two backup copies; without `countCalls` each runs once and
// only its result is checked.
void toolCommandCalls(bool countCalls, const QString& base);
// The body of --one: job `id` done `way` ("ours" or "plain") on `save`.
int runOneJob(const QString& id, const QString& way, const QString& save);
