#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace dv {

// One line of an integrity run: how many findings one check made.
struct IntegrityIssue {
    QString key;
    std::int64_t count = 0;  // 0: clean; only the receipt check can go below 0
    bool repairable = false;
    // The attachment checks: the file names of the rows they found, so the
    // office knows which documents to attach again.
    QStringList names = {};
    bool operator==(const IntegrityIssue&) const = default;
};

// The checks of one run, always all of them, in their fixed order.
struct IntegrityReport {
    std::vector<IntegrityIssue> issues;
    QDateTime checkedAt;  // local

    bool ok() const {
        for (const auto& i : issues)
            if (i.count != 0) return false;
        return true;
    }
    bool hasRepairable() const {
        for (const auto& i : issues)
            if (i.count > 0 && i.repairable) return true;
        return false;
    }
    bool hasCritical() const {
        for (const auto& i : issues)
            if (i.count > 0 && !i.repairable) return true;
        return false;
    }
    // The count of one check; -1 for a key the report does not hold.
    std::int64_t count(const QString& key) const {
        for (const auto& i : issues)
            if (i.key == key) return i.count;
        return -1;
    }
};

}  // namespace dv
