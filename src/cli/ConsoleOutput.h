#pragma once

#include <QIODevice>
#include <QStringDecoder>

#include <cstdio>

// Where the companion's text goes: into a file or a pipe as the UTF-8 bytes it is, unchanged; into a
// Windows console as UTF-16 text, so Chinese names and messages read right whatever code page the console
// has (a console of a Chinese Windows shows its own code page, 936, and UTF-8 bytes there come out as
// garbage).
class ConsoleOutput : public QIODevice {
public:
    explicit ConsoleOutput(FILE* stream);

    bool isSequential() const override { return true; }
    // Whether the stream is a console window (only ever on Windows).
    bool isConsole() const { return m_console != nullptr; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    FILE* m_stream;
    void* m_console = nullptr;
    // A character split between two writes is put together again.
    QStringDecoder m_decoder{QStringDecoder::Utf8};
};
