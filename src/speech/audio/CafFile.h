#pragma once

#include <QString>

// What the program can tell of a session recording it made: a CAF file of
// linear PCM, one frame a packet, its audio in a "data" chunk.
class CafFile {
public:
    // Sets the length of the audio data to what the file holds after the
    // header when the header never got it (a recorder that never closed the
    // file left it unset, or the file was cut), dropping a torn last frame.
    // The number of whole sample frames it then holds: 0 is one of our
    // recordings without sound. None (-1) when the file cannot be read and
    // written, or is not such a recording; the file is then left unchanged.
    static qint64 mendLength(const QString& path);
};
