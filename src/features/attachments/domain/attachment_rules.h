#pragma once

#include <QString>
#include <QStringList>

namespace dv {

// A content address: 64 lower-case hexadecimal characters. Database values pass
// this test before they take part in a path.
bool isContentAddress(const QString& hex);

// A stored extension: 1 to 16 of a-z and 0-9.
bool isSafeExtension(const QString& ext);

// The extension of a file name as stored: the part after the last dot in lower
// case; "bin" when there is none, when the name starts with its only dot, or
// when it is not a safe extension.
QString storedExtension(const QString& fileName);

// "image" for jpg, jpeg, png, gif, webp and bmp; "document" otherwise.
QString kindOfExtension(const QString& ext);

// What the file picker offers, in its order; also the only extensions that are
// handed to another program to open.
const QStringList& galleryExtensions();
bool opensExternally(const QString& ext);

}  // namespace dv
