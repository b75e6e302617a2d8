#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// What the bench's sections share: files written and read plainly, its checks, and the homes in which
// the command-line tool runs.

bool writeBytes(const QString& path, const QByteArray& bytes);
QByteArray readBytes(const QString& path);

// A check that fails the run (and the smoke test) but lets the bench go on.
void check(bool ok, const QString& what);
int failedChecks();

// A game folder holding the five saves, one of them in lower case, among `others` empty files.
void makeGameFolder(const QString& folder, int others, const QByteArray& save);
// `count` empty files named fileNNNNNNN.<kind> in `folder`.
void addOtherFiles(const QString& folder, int count);

// A home of its own for tarvolen-save, with a save in a game folder and the data folder that holds
// nothing but its backup copies.
struct ToolHome {
    QString save;
    QString copies; // XDG_DATA_HOME
    QProcessEnvironment environment;

    QString backupsRoot() const; // where the tool keeps the copies, below `copies`
};

ToolHome makeToolHome(const QString& folder, const QByteArray& save);
void setBackups(const ToolHome& home, bool on);
// "SAVE" in `arguments` stands for the save's path.
QStringList withSave(const QStringList& arguments, const QString& save);
bool runTool(const ToolHome& home, const QStringList& arguments, QString* output = nullptr);
