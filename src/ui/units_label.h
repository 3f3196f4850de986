#pragma once

#include <QString>
#include <QStringList>

namespace dv {

// A lease's units as the lists' queries join them ("building — unit", several
// joined by " + "), read where room is short: the first unit's building, which
// gives way, and the unit itself with "+n" for the others, kept whole (a unit's
// kind and number tell it apart; its building's name is shared).
struct UnitsLabel {
    QString building;  // the first unit's building ("—" with no unit)
    QString unit;      // its unit's own name and "+n" for the others; empty with no unit
    QStringList units; // each unit whole

    static UnitsLabel of(const QString& joined);
    // Several units each whole on its line; with one, none: a cut building's
    // name then shows whole in the cell's own tip, and its unit line is never cut.
    QString toolTip() const;
};

}  // namespace dv
