#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <limits>

// A firmware file read whole into memory, the one reader of both front ends. Only a
// regular file is read (a device, a named pipe or a folder is refused before anything
// blocks or grows), its size is known and capped before reading, and exactly that many
// bytes are read or the file is refused.
class FirmwareFile final
{
public:
    enum class Status {
        Loaded,
        OpenFailed,  // errorCode() and cause() tell why; a folder too
        NotRegular,  // a device, a named pipe or a socket
        TooLarge,    // more than MaxSize bytes
        OutOfMemory, // no room for the image
        ReadFailed,  // errorCode() and cause() tell why
        Changed,     // fewer or more bytes than its size: cut short or growing
        Stopped,     // the stop flag was raised while the file was read
    };

    // The size travels as a signed 32-bit count.
    static constexpr qint64 MaxSize = std::numeric_limits<qint32>::max();
    static constexpr int MagicLength = 4;

    // stop (optional) is raised by a stop signal; a wait it interrupts ends the load.
    Status load(const QString &path, const std::atomic<int> *stop = nullptr);

    // "NQ48" and at least one byte of image after it.
    bool hasMagic() const { return hasMagic(m_bytes); }
    static bool hasMagic(const QByteArray &file);
    // What a transfer sends of a file with the magic: the bytes after it.
    static QByteArray image(const QByteArray &file) { return file.sliced(MagicLength); }
    const QByteArray &bytes() const { return m_bytes; }
    qint64 size() const { return m_size; } // as reported before reading; -1 if unknown
    quint32 errorCode() const { return m_errorCode; }
    int cause() const { return m_cause; }

    // A test seam: runs between learning the size and reading.
    std::function<void()> beforeRead;

private:
    Status fail(Status status);

    QByteArray m_bytes;
    qint64 m_size = -1;
    quint32 m_errorCode = 0;
    int m_cause = 0;
};
