#pragma once

#include "ui/icons/dv_icons.h"

#include <QString>

#include <optional>

namespace dv {

// The eleven sections of the shell in rail order; the index is the router's
// branch index.
enum class Section { Dashboard, Properties, Tenants, Owners, Contracts, Payments, Expenses, Maintenance, Messages,
                     Reports, Settings };
inline constexpr int kSectionCount = 11;

struct SectionInfo {
    Section section;
    const char* path;
    const char* labelAr;
    const char* labelEn;
    DvIcon icon;
    std::optional<int> shortcutDigit;  // Ctrl+<digit>
};

const SectionInfo& sectionInfo(int index);
QString sectionLabel(int index);  // in the interface language
std::optional<int> sectionIndexOfPath(const QString& path);

}  // namespace dv
