#pragma once

#include <QByteArray>

// The bytes of CAF files as the program's recorder writes them (16 kHz,
// mono, 16-bit linear PCM), for tests of what reads recordings left behind.
namespace CafBytes {
// The file header.
QByteArray header();
// A chunk: its four-character type, the 64-bit length its header gives, and
// its body.
QByteArray chunk(const char* type, qint64 size, const QByteArray& body);
// The body of the "desc" chunk, of the given format ("lpcm", "aac ").
QByteArray description(const char* format = "lpcm");
// A recording whose recorder never closed it: its data chunk's length left
// unset, with `frames` sample frames of sound.
QByteArray unfinished(int frames);
}
