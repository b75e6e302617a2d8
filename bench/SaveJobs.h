#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// The nine save jobs of the editor, each done two ways: through the editor's own passes, and word by
// word as PlainPasses does it. Both ways of a job write the same values.
struct SaveJob {
    // A job runs on the save at `path`; `values` receives what a read job read, as bytes, so the two ways
    // can be compared. False when the job failed.
    using Run = std::function<bool(const QString& path, QByteArray& values)>;

    QString id;   // for --one
    QString name; // as the table prints it
    bool writes = false;
    bool overTable = false; // attributes, boost, spells, inventory: the jobs with the 20x target
    Run ours;
    Run plain;
};

QList<SaveJob> saveJobs();
const SaveJob* findJob(const QString& id);

// The fixture save the jobs run on: 8 KB of patterned bytes with a plausible party in it.
QByteArray fixtureSave();
