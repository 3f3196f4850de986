#pragma once

#include "core/db/live_query.h"
#include "core/db/tables/organizations_table.h"

#include <QFrame>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;

namespace dv {

class DvFormDialog;
class OrganizationRepository;

// "Branding": the office's Arabic and English names, edited in a dialog. Takes
// no space until there is an organisation.
class BrandingCard final : public QFrame {
    Q_OBJECT
public:
    explicit BrandingCard(const OrganizationRepository& organizations, QWidget* parent = nullptr);
    ~BrandingCard() override;

    QPushButton* editButton() const { return edit_; }
    QLabel* nameArLabel() const { return nameAr_; }
    QLabel* nameEnLabel() const { return nameEn_; }
    // Opens the names dialog (also what Edit does) and gives it.
    DvFormDialog* openEditor();

private:
    void showOrg();

    const OrganizationRepository& organizations_;
    std::unique_ptr<LiveQuery<std::optional<Organization>>> org_;
    QPushButton* edit_;
    QLabel* nameAr_;
    QLabel* nameEn_;
};

}  // namespace dv
