#pragma once

#include <QString>

namespace dv::ticket {

// Status codes; a ticket is closed while it is done or cancelled.
inline const QString kOpen = QStringLiteral("open");
inline const QString kInProgress = QStringLiteral("in_progress");
inline const QString kDone = QStringLiteral("done");
inline const QString kCancelled = QStringLiteral("cancelled");

// Priority codes; the column's default is medium.
inline const QString kLow = QStringLiteral("low");
inline const QString kMedium = QStringLiteral("medium");
inline const QString kHigh = QStringLiteral("high");
inline const QString kUrgent = QStringLiteral("urgent");

inline bool isKnownStatus(const QString& s) { return s == kOpen || s == kInProgress || s == kDone || s == kCancelled; }
inline bool isClosingStatus(const QString& s) { return s == kDone || s == kCancelled; }

}  // namespace dv::ticket
