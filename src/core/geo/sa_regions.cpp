/*
 * Looks up region names in a fixed table by position.
 */
#include "core/geo/sa_regions.h"

namespace dv {

QString saRegionName(int regionId, bool arabic) {
    struct Names {
        const char* en;
        const char* ar;
    };
    // The row order is the id order: id 1 reads row 0 and id 13 reads row 12, so moving or
    // inserting a row would rename existing regions.
    static constexpr Names kRegions[] = {
        {"Riyadh Region", "منطقة الرياض"},
        {"Makkah Region", "منطقة مكة المكرمة"},
        {"Madinah Region", "منطقة المدينة المنورة"},
        {"Qassim Region", "منطقة القصيم"},
        {"Eastern Region", "المنطقة الشرقية"},
        {"Asir Region", "منطقة عسير"},
        {"Tabuk Region", "منطقة تبوك"},
        {"Hail Region", "منطقة حائل"},
        {"Northern Borders Region", "منطقة الحدود الشمالية"},
        {"Jazan Region", "منطقة جازان"},
        {"Najran Region", "منطقة نجران"},
        {"Al Bahah Region", "منطقة الباحة"},
        {"Al Jouf Region", "منطقة الجوف"},
    };
    // This bound has to follow the table's length, as it guards the index below.
    if (regionId < 1 || regionId > 13) return QString();
    const Names& n = kRegions[regionId - 1];
    return QString::fromUtf8(arabic ? n.ar : n.en);
}

}  // namespace dv
