/*
 * Holds the fixed table of sections and answers lookups in it by index and by path. The same index
 * serves as row number, Section value and route branch.
 */
#include "features/seam/sections.h"

#include "l10n/bi_text.h"

namespace dv {
namespace {
// Rows must stay in the order of the Section enum, since callers turn one into the other by a
// plain cast: Contracts is 4 in both. A row out of place would pair a path with another section's
// page.
const SectionInfo kSections[kSectionCount] = {
    {Section::Dashboard, "/dashboard", "لوحة التحكم", "Dashboard", DvIcon::Dashboard, 1},
    {Section::Properties, "/properties", "العقارات", "Properties", DvIcon::Properties, 2},
    {Section::Tenants, "/tenants", "المستأجرون", "Tenants", DvIcon::Tenants, 3},
    {Section::Owners, "/owners", "المُلّاك", "Owners", DvIcon::Owners, 4},
    {Section::Contracts, "/contracts", "العقود", "Contracts", DvIcon::Contracts, 5},
    {Section::Payments, "/payments", "المدفوعات", "Payments", DvIcon::Payments, 6},
    {Section::Expenses, "/expenses", "المصروفات", "Expenses", DvIcon::Expenses, 7},
    {Section::Maintenance, "/maintenance", "الصيانة", "Maintenance", DvIcon::Maintenance, 8},
    {Section::Messages, "/messages", "الرسائل", "Messages", DvIcon::Messages, 9},
    {Section::Reports, "/reports", "التقارير", "Reports", DvIcon::Reports, 0},
    {Section::Settings, "/settings", "الإعدادات", "Settings", DvIcon::Settings, std::nullopt},
};
}  // namespace

// The index must be from 0 to kSectionCount - 1; it is used as given.
const SectionInfo& sectionInfo(int index) { return kSections[index]; }

QString sectionLabel(int index) {
    return bi(QString::fromUtf8(kSections[index].labelAr), QString::fromUtf8(kSections[index].labelEn));
}

// The whole path must match, case included: "/contracts" gives 4, "/contracts/" gives nothing.
std::optional<int> sectionIndexOfPath(const QString& path) {
    for (int i = 0; i < kSectionCount; ++i)
        if (path == QLatin1String(kSections[i].path)) return i;
    return std::nullopt;
}

}  // namespace dv
