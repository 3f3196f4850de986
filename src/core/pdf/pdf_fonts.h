#pragma once

#include <QFont>
#include <QString>

namespace dv {

// The two document faces (regular and semi-bold of one family), registered with the
// font database of this run.
struct PdfFonts {
    QString family;
    QFont font(double pointSize, bool bold) const;
};

// Reads IBMPlexSansArabic-Regular.ttf and IBMPlexSansArabic-SemiBold.ttf from the
// folder (the embedded assets by default). Throws std::runtime_error when either is
// missing or unreadable: there is no fallback font. The files are read for every
// document; a face already registered by an earlier document is not added again.
PdfFonts loadArabicFonts(const QString& folder = QStringLiteral(":/assets/fonts"));

}  // namespace dv
