#pragma once

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>

namespace dv::test {

// A small image of the given size and colour with a mark in its top-left corner.
inline QByteArray imageBytes(int w, int h, QColor colour, const char* format = "PNG") {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setPen(QPen(colour, std::max(2, h / 12)));
    p.setBrush(colour.lighter(170));
    p.drawEllipse(QRectF(2, 2, w - 4, h - 4));
    p.fillRect(QRectF(0, 0, w / 5.0, h / 5.0), colour);
    p.end();
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return out;
}

// A JPEG whose EXIF orientation says "rotate 90° clockwise to display".
inline QByteArray rotatedJpeg(int w, int h) {
    QByteArray jpeg = imageBytes(w, h, Qt::darkBlue, "JPEG");
    const char exif[] = "\xFF\xE1\x00\x22" "Exif\0\0" "MM\0\x2A\0\0\0\x08"
                        "\0\x01" "\x01\x12\0\x03\0\0\0\x01\0\x06\0\0" "\0\0\0\0";
    jpeg.insert(2, QByteArray(exif, sizeof exif - 1));
    return jpeg;
}

}  // namespace dv::test
