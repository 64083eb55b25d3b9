#pragma once

#include <QByteArrayView>
#include <QImage>

// Reads an uncompressed 24-bit BMP, the form the window's picture is kept in,
// straight into a 32-bit image. Anything else (another depth, compression, a
// short or damaged file) gives a null image, so the caller can hand the file
// to the general image reader instead.
QImage ReadTrueColourBmp(QByteArrayView file);
